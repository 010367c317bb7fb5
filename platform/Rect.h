#pragma once

#include <cstdint>

namespace ripple {

// Right and Bottom are exclusive.
struct RECT {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};

} // namespace ripple
