#pragma once

// The loader's core on bytes already in memory, for the fuzzer and the
// tests; loadBitmapSurface() reads the file and calls it.

#include "platform/MemorySurface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ripple::qt::detail {

// The file may be at most this large: the largest picture allowed, 32 bits a
// pixel, plus room for headers and a colour table.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{257} * 1024 * 1024;

// name only labels the failures ("<name>: <reason>").
std::shared_ptr<MemorySurface> loadBitmapFromBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                                   std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);

} // namespace ripple::qt::detail
