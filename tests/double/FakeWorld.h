#pragma once

// The state that every fake object of one fake runtime shares: the call log,
// the injected failures, the display device, the live window handles, and the
// rule by which a handler's failure ends the program.

#include "platform/DisplayTypes.h"
#include "tests/double/CallLog.h"
#include "tests/double/FakeDisplay.h"
#include "tests/double/Faults.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ripple::fake {

class FakeWindow;

struct FakeWorld {
    CallLog log;
    Faults faults;
    FakeDisplay display;

    std::map<WindowHandle, std::string> liveHandles; // handle -> form name, while built
    WindowHandle nextHandle = 0x1000;
    std::vector<std::weak_ptr<FakeWindow>> windows;

    bool ended = false;
    int exitStatus = 0;

    // Records the call, then lets an injected failure fire.
    void call(std::string entry);
    // The form name of a live handle, or the number.
    std::string windowName(WindowHandle handle) const;

    // Runs an event handler the way the real runtime does: a Failure that
    // leaves it ends the program with status 1 (ProgramEnded is thrown).
    void runHandler(const std::function<void()>& handler);
    // Restores the desktop, takes every window down, throws ProgramEnded.
    [[noreturn]] void endProgram(int status, std::string message);
};

} // namespace ripple::fake
