#include "saver/SaverPreferences.h"

#include "platform/Failure.h"
#include "platform/RegularFile.h"
#include "saver/UserHome.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace ripple::saver {

namespace {

// Far more than the daemon ever writes; a larger file is not its own.
constexpr std::int64_t kMaxFileBytes = 1 << 20;
// A path longer than this is no directory of the user's.
constexpr std::size_t kMaxDirectoryBytes = 4096;

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<bool> parseBoolean(std::string_view value) {
    const std::string word = lower(value);
    if (word == "true" || word == "on" || word == "yes" || word == "1") return true;
    if (word == "false" || word == "off" || word == "no" || word == "0") return false;
    return std::nullopt;
}

bool printable(std::string_view text) {
    return std::ranges::none_of(text, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// The value as shown in a complaint: short, and only printable characters.
std::string shown(std::string_view value) {
    std::string out;
    for (const unsigned char c : value.substr(0, 40)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (value.size() > 40) out += "...";
    return out;
}

// The user a leading "~name" names, up to the first slash; empty for "~"
// and "~/...", which are the user's own home.
std::string_view tildeUser(std::string_view value) {
    return value.substr(1, std::min(value.find('/'), value.size()) - 1);
}

// The directory as the settings dialog means it: a leading "~" is home,
// "~name" the home of the user of that name; none when there is no such user.
std::optional<std::string> expandedDirectory(std::string_view value, const std::string& home) {
    if (!value.starts_with('~')) return std::string(value);
    const std::string_view user = tildeUser(value);
    const std::optional<std::string> userHome = user.empty() ? home : homeOfUser(std::string(user));
    if (!userHome) return std::nullopt;
    return *userHome + std::string(value.substr(1 + user.size()));
}

} // namespace

ParsedPreferences parseSaverPreferences(std::string_view text, const std::string& home) {
    ParsedPreferences parsed;
    SaverPreferences& p = parsed.preferences;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        const auto complain = [&](const char* expected) {
            parsed.complaints.push_back("~/.xscreensaver: " + std::string(name) + " \"" + shown(value) + "\" is not " +
                                        expected + "; using the default");
        };
        if (name == "grabDesktopImages" || name == "chooseRandomImages") {
            const std::optional<bool> on = parseBoolean(value);
            if (!on) {
                complain("True or False");
                continue;
            }
            (name == "grabDesktopImages" ? p.grabDesktopImages : p.chooseRandomImages) = *on;
        } else if (name == "imageDirectory") {
            if (value.size() > kMaxDirectoryBytes || !printable(value)) {
                complain("a directory");
                p.imageDirectory.clear();
                continue;
            }
            const std::optional<std::string> directory = expandedDirectory(value, home);
            if (!directory) {
                parsed.complaints.push_back("~/.xscreensaver: imageDirectory \"" + shown(value) +
                                            "\": there is no user " + shown(tildeUser(value)) +
                                            "; using no image directory");
                p.imageDirectory.clear();
                continue;
            }
            p.imageDirectory = *directory;
        }
    }
    return parsed;
}

ParsedPreferences readSaverPreferences(const std::string& home) {
    const std::string path = home + "/.xscreensaver";
    try {
        const std::optional<RegularFile> file = RegularFile::openIfPresent(path, kMaxFileBytes);
        if (!file) return {};
        std::string text(file->size() + 1, '\0');
        text.resize(file->readInto({reinterpret_cast<std::uint8_t*>(text.data()), text.size()}));
        return parseSaverPreferences(text, home);
    } catch (const Failure& failure) {
        // A FIFO, a device, a folder or an oversized file is not the
        // daemon's: said once, and the defaults are kept.
        return {{}, {std::string(failure.what()) + "; using the defaults"}};
    }
}

} // namespace ripple::saver
