#pragma once

// A window whose click handler can be asked for without a click: the display
// ends a full-screen session from the keyboard (Escape) or from the window
// manager's close of the window the way a click on the screen ends it, by the
// window's own click handler.

namespace ripple::qt {

class ClickRequestTarget {
public:
    // The click handler runs from the next event-pump pass, as the outermost
    // frame, like a click's; nothing runs when the window is gone by then.
    virtual void requestClick() = 0;

protected:
    ~ClickRequestTarget() = default;
};

} // namespace ripple::qt
