/*
 * Logs calls, lets injected failures fire, and ends the program by closing the windows and
 * throwing ProgramEnded.
 */
#include "tests/double/FakeWorld.h"

#include "platform/Failure.h"
#include "tests/double/Entry.h"
#include "tests/double/FakeWindow.h"
#include "tests/double/ProgramEnded.h"

namespace ripple::fake {

void FakeWorld::call(std::string e) {
    log.record(std::move(e));
    // Checked after recording, so a call that is made to fail still shows in the log.
    faults.check(log.entries().back());
}

std::string FakeWorld::windowName(WindowHandle handle) const {
    auto it = liveHandles.find(handle);
    return it == liveHandles.end() ? decimal(handle) : it->second;
}

void FakeWorld::runHandler(const std::function<void()>& handler) {
    if (!handler) return;
    // ProgramEnded from a nested handler is not a Failure, so it passes through here and keeps its
    // status.
    try {
        handler();
    } catch (const Failure& f) {
        log.record(entry("handlerFailed", {f.what()}));
        endProgram(1, f.what());
    }
}

void FakeWorld::endProgram(int status, std::string message) {
    ended = true;
    exitStatus = status;
    display.currentMode_.reset();
    for (auto& w : windows)
        if (auto window = w.lock()) window->close();
    throw ProgramEnded{status, std::move(message)};
}

} // namespace ripple::fake
