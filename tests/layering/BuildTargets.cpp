#include "BuildTargets.h"

#include "platform/Failure.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <map>
#include <optional>
#include <string_view>

namespace ripple::layering {

namespace {

// The fields of a line, an empty last one (the top folder's) kept.
std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> parts;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        parts.emplace_back(line.substr(0, tab));
    parts.emplace_back(line);
    return parts;
}

// The target a link item names, as CMake keeps it: without the mark of the
// folder that made the link ("::@(0x...)"), and out of $<LINK_ONLY:...>,
// which a library passes its private links on in; none for another
// generator expression (Qt's resources are linked plainly as well).
std::optional<std::string> linkedName(std::string item) {
    if (const std::size_t mark = item.find("::@"); mark != std::string::npos) item.erase(mark);
    constexpr std::string_view kLinkOnly = "$<LINK_ONLY:";
    if (item.starts_with(kLinkOnly) && item.ends_with('>'))
        item = item.substr(kLinkOnly.size(), item.size() - kLinkOnly.size() - 1);
    if (item.empty() || item.find("$<") != std::string::npos) return std::nullopt;
    return item;
}

} // namespace

std::vector<BuildTarget> parseBuildTargets(std::istream& text) {
    std::vector<BuildTarget> targets;
    std::map<std::string, std::size_t> byName;
    const auto of = [&](const std::string& name) -> BuildTarget& {
        const auto found = byName.find(name);
        if (found == byName.end()) throw Failure("the list of targets names " + name + " before its target line");
        return targets[found->second];
    };
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        const std::vector<std::string> f = fields(line);
        if (f.size() == 4 && f[0] == "target") {
            byName[f[1]] = targets.size();
            targets.push_back({.name = f[1],
                               .folder = f[3].empty() ? "" : f[3] + "/",
                               .sources = {},
                               .bundle = f[2] == "INTERFACE_LIBRARY",
                               .links = {}});
        } else if (f.size() == 3 && f[0] == "source") {
            of(f[1]).sources.push_back(f[2]);
        } else if (f.size() == 3 && f[0] == "link") {
            if (const std::optional<std::string> name = linkedName(f[2])) {
                std::vector<std::string>& links = of(f[1]).links;
                if (std::ranges::find(links, *name) == links.end()) links.push_back(*name);
            }
        } else {
            throw Failure("line " + std::to_string(number) + " of the list of targets is not a fact: " + line);
        }
    }
    return targets;
}

std::vector<BuildTarget> readBuildTargets(const std::filesystem::path& path) {
    std::ifstream text(path);
    if (!text) throw Failure("cannot read the build's list of targets " + path.string());
    return parseBuildTargets(text);
}

} // namespace ripple::layering
