/*
 * Checks source files against the layering table, one include line at a time, and gathers the
 * library files to check. checkFile finds the layer of the file itself, then looks up each
 * included name and records a Violation where the table forbids it, without stopping at the first.
 * libraryFiles gives paths relative to the root, the form in which checkFile looks them up.
 */
#include "IncludeCheck.h"

#include "LayerLookup.h"

#include <algorithm>
#include <optional>

namespace ripple::layering {

namespace {

struct IncludeLine {
    std::string name;
    bool angled = false;
};

// "#include <name>" or "#include "name"", with any spacing the preprocessor allows.
std::optional<IncludeLine> parseInclude(std::string_view line) {
    // Captures line by reference, so each call moves the parser itself forward.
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
    // Also turns away longer directives such as #include_next, which pass the prefix test above.
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const char close = line.front() == '"' ? '"' : '>';
    // The search starts after the opening mark, as a quote would otherwise match itself. Text
    // after the closing mark is ignored.
    const std::size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return IncludeLine{std::string(line.substr(1, end - 1)), close == '>'};
}

bool isQtHeader(std::string_view name) {
    // Matches names like QWidget, QtCore/QObject and qglobal.h; a lower-case q name with a folder
    // counts only under qpa/.
    return name.starts_with('Q') || name.starts_with("qpa/") ||
           (name.starts_with('q') && name.ends_with(".h") && name.find('/') == std::string_view::npos);
}

} // namespace

std::string describe(const Violation& v) { return v.file + ":" + std::to_string(v.line) + ": " + v.what; }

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
        // The table is asked before the kind of brackets matters, so a library header in angle
        // brackets obeys the same rule. An angled name that is neither in the table nor Qt's, such
        // as <vector>, passes.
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
    const auto isSource = [](const std::filesystem::path& file) {
        return file.extension() == ".h" || file.extension() == ".cpp";
    };
    for (std::string_view libraryRoot : libraryRoots()) {
        if (libraryRoot.ends_with('/')) {
            // The iterator throws if the folder does not exist, so a stale root is not passed over
            // silently.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root / libraryRoot))
                if (entry.is_regular_file() && isSource(entry.path()))
                    files.push_back(entry.path().lexically_relative(root).generic_string());
            continue;
        }
        // A source by its common name: its header and its source file.
        for (const char* extension : {".h", ".cpp"}) {
            const std::string file = std::string(libraryRoot) + extension;
            // Either file may be absent, as with a header that has no source file.
            if (std::filesystem::is_regular_file(root / file)) files.push_back(file);
        }
    }
    // Directory iteration has no set order; sorting keeps the list the same from run to run.
    std::ranges::sort(files);
    return files;
}

} // namespace ripple::layering
