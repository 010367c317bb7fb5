#pragma once

// Every table of the unit is sized from the rectangle it is given. A
// rectangle far larger than any display would ask for gigabytes; such a
// request fails like any other failed allocation instead of exhausting memory.

#include "platform/Failure.h"

#include <cstdint>
#include <string>

namespace ripple {

inline constexpr std::int64_t kMaxTableBytes = std::int64_t{1} << 30;

inline void requireTableFits(const char* table, std::int64_t cells, std::int64_t bytesPerCell) {
    if (cells > kMaxTableBytes / bytesPerCell)
        throw Failure(std::string("out of memory: ") + table + " would need " + std::to_string(cells * bytesPerCell) +
                      " bytes");
}

} // namespace ripple
