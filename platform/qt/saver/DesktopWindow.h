#pragma once

// The wallpaper's X window: a window of our own over the whole root window,
// of the desktop type, below every other window, as the program that draws
// the desktop's icons and background makes its own. A window manager keeps
// a desktop window in its lowest layer, on every workspace, out of task bars
// and pagers; without one, the window stacks itself back to the bottom
// whenever another top-level window is put below it. It follows the root
// window's size, which changes with the screen's (RandR tells every client
// watching the root). What is drawn in it is a HostWindow's business.

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <string>

struct xcb_connection_t;

namespace ripple::qt {

class DesktopWindow final : public QObject {
    Q_OBJECT
public:
    // Made and shown on the screen DISPLAY names, titled and classed as
    // name; fails when there is no X display.
    explicit DesktopWindow(const std::string& name);
    // The window goes with the connection it was made over.
    ~DesktopWindow() override;

    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    std::uint32_t id() const { return id_; }

private:
    void describe(const std::string& name);
    void readEvents();
    void stackAtTheBottom();
    void cover(std::uint16_t width, std::uint16_t height);

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::uint32_t id_ = 0;
    // A window manager's frame holds the window: its stacking is the
    // manager's then.
    bool framed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace ripple::qt
