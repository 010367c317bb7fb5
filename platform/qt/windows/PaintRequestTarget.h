#pragma once

// A window whose paint handler can be asked for by a widget covering it: the
// display's presenter hides the window beneath it from Qt's own paint events,
// so it passes on the repaints that the platform asks of it.

namespace ripple::qt {

class PaintRequestTarget {
public:
    // The paint handler runs from the next event-pump pass; many requests
    // before it make one run.
    virtual void requestPaint() = 0;

protected:
    ~PaintRequestTarget() = default;
};

} // namespace ripple::qt
