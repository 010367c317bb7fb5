#pragma once

// The values the screen saver's options and the background roles' options
// share, read the same way for both: a mode written WxH, and a number of
// seconds a picture shows.

#include "saver/SaverOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::saver {

// The whole of text as a number of base, or none.
std::optional<std::uint32_t> wholeUnsigned(std::string_view text, int base);

// "640x480" as a mode of modes, or why not (one line naming the modes).
std::optional<SaverMode> parseOfferedMode(std::string_view text, const std::vector<SaverMode>& modes);
std::string refusedModeLine(std::string_view text, const std::vector<SaverMode>& modes);

// Seconds from 0 to a day (the picture timer counts milliseconds in an int).
std::optional<std::int32_t> parseDurationSeconds(std::string_view text);
std::string refusedDurationLine(std::string_view text);

} // namespace ripple::saver
