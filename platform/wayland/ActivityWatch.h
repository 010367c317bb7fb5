#pragma once

// What counts as the user coming back to a screen saver: a key pressed after
// the keyboard came to us (keys held at that moment, and every release, do
// not count), a button pressed, or the pointer moved more than a few pixels
// from where it first entered. A pointer that enters another of our surfaces
// (another output's) starts measuring from there: the enter alone may come
// from a surface mapped under a pointer that never moved.

#include <cstdint>

namespace ripple::wayland {

class ActivityWatch {
public:
    // How far, in surface units along either axis, the pointer may drift.
    static constexpr double kMotionAllowance = 8.0;

    void pointerEntered(const void* surface, double x, double y);
    // Whether this motion (in the entered surface's coordinates) ends it.
    bool pointerMoved(double x, double y) const;
    static bool keyEnds(bool pressed) { return pressed; }
    static bool buttonEnds(bool pressed) { return pressed; }

private:
    const void* surface_ = nullptr;
    double originX_ = 0.0;
    double originY_ = 0.0;
    bool entered_ = false;
};

} // namespace ripple::wayland
