#pragma once

// A repeating timer, the seam between keeping awake and the clock: the
// program's comes from the event loop (QtPeriodicTimer), which the session's
// loop runs between frames, and tests fire theirs by hand.

#include <chrono>
#include <functional>
#include <memory>

namespace ripple::qt {

class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;

    // From now on runs tick every period, until stopped; starting again
    // starts the period afresh. tick must not throw.
    virtual void start(std::chrono::milliseconds period, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

// A timer of the event loop of the thread that makes it.
std::unique_ptr<PeriodicTimer> makeQtPeriodicTimer();

} // namespace ripple::qt
