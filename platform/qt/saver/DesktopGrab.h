#pragma once

// A picture of the desktop as the daemon's own picture-showing programs get
// one: its program xscreensaver-getimage paints it onto a pixmap we make (the
// daemon keeps a picture of the desktop from before it blanked the screen,
// which that program finds from the daemon's window, the host; inside the
// settings dialog's preview it paints test bars instead), and we read the
// pixmap back. That program goes by the user's preferences itself: with random
// pictures also allowed it may paint one of those instead, as it does for
// the daemon's programs.

#include <QImage>

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace ripple::qt {

// Its name; found on PATH, where the daemon puts its folder, or in
// the folder it is installed in.
inline constexpr const char* kGetImageProgram = "xscreensaver-getimage";

// Fails with a one-line reason when the program is missing, fails, takes
// longer than timeoutMs or the screen's pixels are in a format not read here.
// host: the window we draw in, named to the program, whose screen the pixmap is made for.
QImage grabDesktop(xcb_connection_t* connection, std::uint32_t host, int width, int height, int timeoutMs = 20000);

} // namespace ripple::qt
