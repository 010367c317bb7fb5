#pragma once

// What the screen-saver tests on X show the program and look for in what it
// draws and writes: pictures of known colours, the ripple's motion, lines of
// its log.

#include "tests/saver/XTestSupport.h"

#include "platform/DisplayTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace ripple::test {

inline constexpr std::uint32_t kRed = 0xff0000;
inline constexpr std::uint32_t kBlue = 0x0000ff;
inline constexpr std::uint32_t kGreen = 0x00ff00;
inline constexpr std::uint32_t kYellow = 0xffff00;
inline constexpr std::uint32_t kMagenta = 0xff00ff;

// Vertical stripes of two colours that the 8-bit palette holds exactly.
void writeStripes(const std::filesystem::path& path, Colour first, Colour second);

int linesStartingWith(const std::string& text, const std::string& start);

// The ripple moves the picture's pixels sideways from frame to frame.
bool animates(XDisplay& x, std::uint32_t window);

} // namespace ripple::test
