#pragma once

// Keeps the screen awake while a full-screen session shows: no screen saver,
// no blanking, no locking for want of input. The display holds it while a
// session has the screen and its window is active, and lets go on every way
// out of the session.

namespace ripple::qt {

class KeepAwake {
public:
    virtual ~KeepAwake() = default;

    // From now on the screen stays awake; holding again does nothing. Never
    // fails: a desktop that cannot be asked keeps its screen saver.
    virtual void hold() noexcept = 0;
    // The screen may go to sleep again; releasing again does nothing.
    virtual void release() noexcept = 0;
};

} // namespace ripple::qt
