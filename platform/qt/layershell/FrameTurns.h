#pragma once

// One ripple for every output. Frames are numbered from 1 as the ripple
// makes them (0: none made yet). When an output is ready for its next frame
// (its frame callback came) and it shows the newest frame already, the
// ripple steps once and the new frame goes to it; an output behind the
// newest gets the newest without a step. So the ripple goes at the pace of
// the fastest output, and a slow or covered one never holds it back nor
// makes it step twice.

#include <cstdint>

namespace ripple::qt {

enum class OutputTurn { StepRipple, ShowNewest };

constexpr OutputTurn turnFor(std::uint64_t shownByOutput, std::uint64_t newest) {
    return shownByOutput >= newest ? OutputTurn::StepRipple : OutputTurn::ShowNewest;
}

} // namespace ripple::qt
