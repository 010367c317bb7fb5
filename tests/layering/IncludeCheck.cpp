#include "IncludeCheck.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace ripple::layering {

namespace {

struct IncludeLine {
    std::string name;
    bool angled = false;
};

bool isFilePlace(std::string_view place) { return !place.ends_with('/'); }

const Layer* layerAt(std::string_view place) {
    for (const Layer& layer : layerTable())
        if (layer.place == place) return &layer;
    return nullptr;
}

// "#include <name>" or "#include "name"", with any spacing the preprocessor allows.
std::optional<IncludeLine> parseInclude(std::string_view line) {
    auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (!line.starts_with('#')) return std::nullopt;
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) return std::nullopt;
    line.remove_prefix(std::string_view("include").size());
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const char close = line.front() == '"' ? '"' : '>';
    const std::size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return IncludeLine{std::string(line.substr(1, end - 1)), close == '>'};
}

bool isQtHeader(std::string_view name) {
    return name.starts_with('Q') || name.starts_with("qpa/") ||
           (name.starts_with('q') && name.ends_with(".h") && name.find('/') == std::string_view::npos);
}

std::string named(const Layer& layer) { return std::string(layer.place) + " (" + std::string(layer.holds) + ")"; }

} // namespace

std::string describe(const Violation& v) { return v.file + ":" + std::to_string(v.line) + ": " + v.what; }

const Layer* layerHolding(std::string_view path) {
    const Layer* best = nullptr;
    for (const Layer& layer : layerTable()) {
        if (isFilePlace(layer.place)) {
            if (path == layer.place) return &layer;
            continue;
        }
        if (!path.starts_with(layer.place)) continue;
        const bool direct = path.substr(layer.place.size()).find('/') == std::string_view::npos;
        if ((direct || layer.withSubfolders) && (best == nullptr || layer.place.size() > best->place.size()))
            best = &layer;
    }
    return best;
}

bool mayInclude(const Layer& upper, const Layer& lower) {
    std::set<const Layer*> seen;
    const std::function<bool(const Layer&)> reaches = [&](const Layer& from) {
        if (&from == &lower) return true;
        if (!seen.insert(&from).second) return false;
        return std::ranges::any_of(from.buildsOn, [&](std::string_view place) {
            const Layer* next = layerAt(place);
            return next != nullptr && reaches(*next);
        });
    };
    return reaches(upper);
}

std::vector<Violation> checkFile(std::string_view path, std::istream& text) {
    std::vector<Violation> found;
    const Layer* own = layerHolding(path);
    if (own == nullptr) {
        found.push_back({std::string(path), 0, "is in no row of the layering table (tests/layering/LayerTable.cpp)"});
        return found;
    }
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        const std::optional<IncludeLine> include = parseInclude(line);
        if (!include) continue;
        const std::string shown = include->angled ? "<" + include->name + ">" : "\"" + include->name + "\"";
        auto report = [&](std::string what) { found.push_back({std::string(path), number, std::move(what)}); };
        if (const Layer* target = layerHolding(include->name)) {
            if (!mayInclude(*own, *target))
                report("includes " + shown + " of " + named(*target) + ", which does not stand below " + named(*own));
        } else if (!include->angled) {
            report("includes " + shown + ", which no library holds");
        } else if (isQtHeader(include->name) && !own->seesQt) {
            report("includes " + shown + ", but " + named(*own) + " never sees Qt");
        }
    }
    return found;
}

std::vector<std::string> libraryFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (std::string_view libraryRoot : libraryRoots()) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / libraryRoot)) {
            if (!entry.is_regular_file()) continue;
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    std::ranges::sort(files);
    return files;
}

std::vector<std::string> tableFaults() {
    std::vector<std::string> faults;
    std::set<std::string_view> places;
    for (const Layer& layer : layerTable()) {
        if (!places.insert(layer.place).second) faults.push_back(std::string(layer.place) + " has two rows");
        for (std::string_view below : layer.buildsOn) {
            const Layer* lower = layerAt(below);
            if (lower == nullptr)
                faults.push_back(std::string(layer.place) + " builds on " + std::string(below) + ", which has no row");
            else if (mayInclude(*lower, layer))
                faults.push_back(std::string(layer.place) + " builds on " + std::string(below) +
                                 ", which builds on it in turn");
        }
    }
    return faults;
}

} // namespace ripple::layering
