#pragma once

// The records and constants that the program passes to the display.

#include <cstdint>

namespace ripple {

// Opaque platform window handle; 0 is no window.
using WindowHandle = std::intptr_t;

// Only these fields are set or read; every other field of the record that the
// program passes is zero.
struct DDSURFACEDESC2 {
    std::int32_t flags = 0;
    std::int32_t caps = 0;
    std::int32_t backBufferCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rgbBitCount = 0;
};

// A display mode: its size in pixels and its colour depth.
struct DisplayMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// An RGB colour; white is (255, 255, 255).
struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
inline constexpr Colour kWhite{255, 255, 255};

// Cooperative levels.
inline constexpr std::int32_t DDSCL_NORMAL = 8;
inline constexpr std::int32_t kFullScreenExclusiveLevel = 81; // full screen | exclusive | mode X allowed

// Description flags and capabilities.
inline constexpr std::int32_t kPrimaryDescFlags = 33; // caps | back-buffer count
inline constexpr std::int32_t kPrimaryCaps = 536;     // primary surface | flip | complex
inline constexpr std::int32_t kFileSurfaceFlags = 7;  // caps | height | width
inline constexpr std::int32_t DDSCAPS_SYSTEMMEMORY = 2048;
inline constexpr std::int32_t DDSCAPS_BACKBUFFER = 4;

// Wait flags.
inline constexpr std::int32_t DDLOCK_WAIT = 1;
inline constexpr std::int32_t DDBLTFAST_WAIT = 16;
inline constexpr std::int32_t DDFLIP_WAIT = 1;

// Statuses reported by TestCooperativeLevel and BltFast. Only DD_OK is
// looked at by the program; the others say why an operation could not be done.
inline constexpr std::int32_t DD_OK = 0;
inline constexpr std::int32_t kStatusSurfaceLost = 1;
inline constexpr std::int32_t kStatusNotExclusive = 2;
inline constexpr std::int32_t kStatusInvalidRect = 3;
inline constexpr std::int32_t kStatusWrongFormat = 4;

} // namespace ripple
