#pragma once

// Reads the one kind of picture that ripple-render takes for now: an
// uncompressed 8-bit BMP of exactly the requested size, whose bytes go into
// the surface as they are (the colour table is not consulted).

#include "platform/MemorySurface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ripple::tools {

// An 8-bit system-memory surface of width x height holding the picture's
// bytes, row 0 at the top. Every header field is checked against the file
// before anything is read, so a damaged or hostile file is a Failure whose
// message names the file and what is wrong with it.
std::shared_ptr<MemorySurface> readRawBmpSurface(const std::string& path, std::int32_t width, std::int32_t height);

} // namespace ripple::tools
