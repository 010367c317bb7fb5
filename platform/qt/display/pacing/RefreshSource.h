#pragma once

// What a paced flip waits for.

namespace ripple::qt {

// Where a flip waits: the display's refresh, or a source a test controls.
class RefreshSource {
public:
    virtual ~RefreshSource() = default;
    // Blocks, without spinning, until the next refresh after the last one waited for.
    virtual void waitForNextRefresh() = 0;
    // A frame has just been handed to the screen (to be painted in the next
    // event-pump pass). A source paced by the compositor asks it here to say
    // when it wants the next one.
    virtual void framePresented() {}
};

} // namespace ripple::qt
