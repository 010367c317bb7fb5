/*
 * Reads option values strictly: a text is either a number from its first character to its last or
 * it is refused. Modes must also be on the offered list, and durations must lie within a day. The
 * parsers only return none; the matching refused functions word the complaint.
 */
#include "saver/OptionValues.h"

#include <algorithm>
#include <charconv>

namespace ripple::saver {

namespace {

constexpr std::int32_t kLongestDurationSeconds = 86400;

// from_chars skips no blanks and takes no plus sign. It stops at the first foreign character, so
// "12a" leaves rest short of end and is refused. A number too large for the type sets error, as
// 4294967296 does for 32 unsigned bits.
template <class Number>
std::optional<Number> wholeNumber(std::string_view text, int base) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc{} || rest != end) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> wholeUnsigned(std::string_view text, int base) {
    return wholeNumber<std::uint32_t>(text, base);
}

std::optional<SaverMode> parseOfferedMode(std::string_view text, const std::vector<SaverMode>& modes) {
    // Split at the first x: "640x480x2" gives 640 and "480x2", and the second is no whole number.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = wholeNumber<std::int32_t>(text.substr(0, x), 10);
    const auto height = wholeNumber<std::int32_t>(text.substr(x + 1), 10);
    if (!width || !height) return std::nullopt;
    const SaverMode mode{*width, *height};
    if (std::ranges::find(modes, mode) == modes.end()) return std::nullopt;
    return mode;
}

std::string refusedModeLine(std::string_view text, const std::vector<SaverMode>& modes) {
    std::string list;
    for (const SaverMode& m : modes)
        list += (list.empty() ? "" : ", ") + std::to_string(m.width) + "x" + std::to_string(m.height);
    return "--mode " + std::string(text) + " is not one of the modes " + list;
}

std::optional<std::int32_t> parseDurationSeconds(std::string_view text) {
    const auto seconds = wholeNumber<std::int32_t>(text, 10);
    // The type is signed, so "-5" parses and has to be refused here; 0 is valid and keeps the
    // first picture.
    if (!seconds || *seconds < 0 || *seconds > kLongestDurationSeconds) return std::nullopt;
    return seconds;
}

std::string refusedDurationLine(std::string_view text) {
    return "--duration " + std::string(text) + " is not a number of seconds from 0 to " +
           std::to_string(kLongestDurationSeconds);
}

} // namespace ripple::saver
