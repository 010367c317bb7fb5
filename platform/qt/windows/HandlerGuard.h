#pragma once

// Every handler of the program runs through runHandler: it is the outermost
// frame for failures. A failure that leaves the handler ends the program (see
// ProgramExit.h) instead of passing into Qt's event dispatch or back out to
// whoever pumped the event.

#include <functional>

namespace ripple::qt {

// Runs handler (nothing when it is empty); never lets an exception out.
void runHandler(const std::function<void()>& handler) noexcept;

// How many handlers are running now, nested inside one another.
int runningHandlers() noexcept;

} // namespace ripple::qt
