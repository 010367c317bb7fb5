#pragma once

// A picture of the desktop as the daemon's own picture-showing programs get
// one: its program xscreensaver-getimage paints it onto a pixmap we make (the
// daemon keeps a picture of the desktop from before it blanked the screen,
// which that program finds from the daemon's window, the host; inside the
// settings dialog's preview it paints test bars instead), and we read the
// pixmap back. That program goes by the user's preferences itself: with random
// pictures also allowed it may paint one of those instead, as it does for
// the daemon's programs.
//
// The program runs beside the ripple, never in its way: it is started, the
// event loop notices its end (and, at the bound, kills it with whatever it
// started, and reaps it), and between frames the session asks for the
// picture without waiting.

#include <QImage>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace ripple::qt {

// Its name; found on PATH, where the daemon puts its folder, or in
// the folder it is installed in.
inline constexpr const char* kGetImageProgram = "xscreensaver-getimage";

class DesktopGrab {
public:
    // Long enough for the program to load a large picture of a slow folder.
    static constexpr std::chrono::milliseconds kBound{20000};

    // Starts the program for a picture of width x height; fails at once with
    // a one-line reason when it is missing, the size is none a window has or
    // the host (the window we draw in, named to the program, whose screen the
    // pixmap is made for) has gone.
    DesktopGrab(xcb_connection_t* connection, std::uint32_t host, int width, int height,
                std::chrono::milliseconds bound = kBound);
    // A program still running is killed, with whatever it started, and reaped.
    ~DesktopGrab();

    DesktopGrab(const DesktopGrab&) = delete;
    DesktopGrab& operator=(const DesktopGrab&) = delete;

    // Never waits. None while the program runs; the picture once it has
    // painted it. Fails with a one-line reason when the program cannot be
    // started or fails, once it has been stopped at the bound, or when the
    // screen's pixels are in a format not read here. Called again after its
    // answer, it answers the same.
    std::optional<QImage> picture();

private:
    void stop();

    xcb_connection_t* connection_;
    std::uint32_t pixmap_ = 0;
    std::uint8_t depth_ = 0;
    int width_;
    int height_;
    std::chrono::milliseconds bound_;
    bool stopped_ = false;
    QProcess process_;
    QTimer boundTimer_;
};

} // namespace ripple::qt
