#pragma once

// Which instruction set rewrites the pixels. Every path writes the same
// bytes; the best one this processor supports is used unless a test pins
// another.

#include <optional>

namespace ripple::detail {

enum class PixelPath { Scalar, Ssse3, Avx2 };

bool pixelPathAvailable(PixelPath path);
// The path in use: the pinned one, else the best available.
PixelPath activePixelPath();
// Pins a path (it must be available) or, with nullopt, returns to the best.
void pinPixelPath(std::optional<PixelPath> path);
const char* pixelPathName(PixelPath path);

} // namespace ripple::detail
