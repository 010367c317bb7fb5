#pragma once

#include <cstdint>

namespace ripple {

// The numbers behind one row of the mode list.
struct DisplayModeEntry {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint8_t BPP = 0;
    friend bool operator==(const DisplayModeEntry&, const DisplayModeEntry&) = default;
};

} // namespace ripple
