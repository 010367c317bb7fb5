/*
 * Counts the handlers in progress, nested ones included, and ends the program when one throws.
 */
#include "platform/qt/windows/HandlerGuard.h"

#include "platform/qt/windows/ProgramExit.h"

#include <exception>

namespace ripple::qt {

namespace {
int depth = 0;
}

void runHandler(const std::function<void()>& handler) noexcept {
    if (!handler) return;
    ++depth;
    try {
        handler();
    } catch (const std::exception& e) {
        failProgram(e.what());
    } catch (...) {
        failProgram("unexpected failure");
    }
    // Reached only after a normal return, because failProgram does not come back.
    --depth;
}

int runningHandlers() noexcept { return depth; }

} // namespace ripple::qt
