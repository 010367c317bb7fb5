#pragma once

// An xscreensaver daemon on an X display, as its clients speak to it over the
// X protocol: the daemon marks the root window with its status
// (_SCREENSAVER_STATUS) and keeps a window of its own among the root's
// children, marked with its version (_SCREENSAVER_VERSION), to which clients
// send commands as client messages of type SCREENSAVER (no underscore: a
// message of type _SCREENSAVER is logged as unrecognized).

#include <cstdint>

struct xcb_connection_t;

namespace ripple::qt {

class XScreenSaverDaemon {
public:
    // connection stays the caller's and must outlive this object; root is
    // the root window of the screen the daemon watches.
    XScreenSaverDaemon(xcb_connection_t* connection, std::uint32_t root);

    // The root window says that a daemon runs.
    bool runs();
    // Tells the daemon the user is active, as `xscreensaver-command
    // -deactivate` does: it restarts its idle countdown (or unblanks). False
    // when no daemon runs or the message could not be sent. Errors of the X
    // server (a daemon that has just gone) are taken here, not left to the
    // connection's owner.
    bool deactivate();
    // The daemon's own window, to which commands go; 0 when there is none.
    std::uint32_t window();

private:
    bool hasProperty(std::uint32_t window, std::uint32_t property);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint32_t status_ = 0;     // _SCREENSAVER_STATUS
    std::uint32_t version_ = 0;    // _SCREENSAVER_VERSION
    std::uint32_t command_ = 0;    // SCREENSAVER
    std::uint32_t deactivate_ = 0; // DEACTIVATE
};

} // namespace ripple::qt
