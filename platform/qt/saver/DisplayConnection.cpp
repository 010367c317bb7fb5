/*
 * Opens an xcb connection and finds a screen on it; where either step fails, the connection is
 * closed before Failure is thrown, so the caller has nothing left to release.
 */
#include "platform/qt/saver/DisplayConnection.h"

#include "platform/Failure.h"

namespace ripple::qt {

xcb_connection_t* connectToDisplay(int* screen) {
    xcb_connection_t* connection = xcb_connect(nullptr, screen);
    // xcb_connect returns an object even when it fails, and that too must be disconnected.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        throw Failure("cannot open the X display named by DISPLAY");
    }
    return connection;
}

const xcb_screen_t& screenOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // With two screens, number 1 steps once and leaves rem at 1; number 2 steps twice, to rem 0,
    // and fails below.
    for (; it.rem > 0 && number > 0; --number) xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        throw Failure("the X display has no screen of the number DISPLAY names");
    }
    return *it.data;
}

} // namespace ripple::qt
