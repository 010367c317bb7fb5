#pragma once

// A connection of our own to the X display DISPLAY names, and its screen:
// each window the screen saver or the wallpaper watches or makes is handled
// over one, whatever Qt's own connection does meanwhile.

#include <xcb/xcb.h>

namespace ripple::qt {

// The caller disconnects it. screen: set to the number of the screen DISPLAY
// names. Fails when the display cannot be reached.
xcb_connection_t* connectToDisplay(int* screen = nullptr);

// That screen of the connection's display; disconnects and fails when there
// is none of that number.
const xcb_screen_t& screenOf(xcb_connection_t* connection, int number);

} // namespace ripple::qt
