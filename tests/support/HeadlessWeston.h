#pragma once

// weston on its headless back end with its CPU renderer, one output, as a
// compositor of a test's own: for what a program does under a compositor
// that offers no layer shell. Its socket is named after the test's process
// and a count, in a runtime folder of the test's own.

#include "tests/support/WaylandSession.h"

#include <string>

namespace ripple::test {

class HeadlessWeston {
public:
    // Waits until its socket answers; failure() says why not.
    HeadlessWeston();
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    // Empty once weston answers; otherwise why not, with the end of its log.
    const std::string& failure() const { return failure_; }
    const std::string& display() const { return display_; }
    // Its clients start here, WAYLAND_DISPLAY set.
    WaylandSession& session() { return session_; }

private:
    WaylandSession session_;
    std::string display_;
    std::string failure_;
};

} // namespace ripple::test
