#pragma once

// Wayland's frame callbacks for one window, on an event queue of our own.
// Qt reads the display's socket on threads of its own, which sort every
// event onto its queue, so a flip can wait for our callback without running
// the main thread's event loop, and no handler of the program runs inside
// the flip. A callback asked for goes out with the next commit of the
// window's surface: the paint of the frame just presented.

#include "platform/qt/display/pacing/CompositorRefresh.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_surface;

namespace ripple::qt {

class WaylandFrameCallbacks final : public QObject, public FrameCallbackSource {
public:
    // For window's surface; null when the platform is not Wayland.
    static std::unique_ptr<WaylandFrameCallbacks> create(QWidget* window);
    WaylandFrameCallbacks(QWidget* window, wl_display* display);
    ~WaylandFrameCallbacks() override;

    WaylandFrameCallbacks(const WaylandFrameCallbacks&) = delete;
    WaylandFrameCallbacks& operator=(const WaylandFrameCallbacks&) = delete;

    bool request() override;
    bool waitUntil(Clock::time_point deadline) override;
    Clock::time_point now() const override { return Clock::now(); }

protected:
    // Hiding the window, or making its platform window anew, destroys its
    // surface; a callback asked of it never comes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void done(void* data, wl_callback* callback, std::uint32_t time);
    wl_surface* surfaceOnOurQueue();
    void forgetSurface() noexcept;

    QPointer<QWidget> window_;
    wl_display* display_;
    wl_event_queue* queue_;
    wl_surface* surface_ = nullptr;        // Qt's, as last seen
    wl_surface* surfaceWrapper_ = nullptr; // the same, with its requests' replies sent to queue_
    wl_callback* pending_ = nullptr;
    bool arrived_ = false;
};

} // namespace ripple::qt
