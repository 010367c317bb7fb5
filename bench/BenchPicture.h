#pragma once

// The deterministic picture that the benchmarks animate: smooth bands with
// some texture, so that neighbouring columns differ as in a real photograph.

#include "platform/MemorySurface.h"

#include <cstdint>
#include <memory>

namespace ripple::bench {

inline std::uint8_t pictureByte(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint8_t>((x / 3 + y / 5 + ((x * 7) ^ (y * 13))) % 216);
}

inline std::shared_ptr<MemorySurface> pictureSurface(std::int32_t W, std::int32_t H) {
    auto surface = std::make_shared<MemorySurface>(W, H);
    for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x) surface->bits()[y * surface->pitch() + x] = pictureByte(x, y);
    return surface;
}

} // namespace ripple::bench
