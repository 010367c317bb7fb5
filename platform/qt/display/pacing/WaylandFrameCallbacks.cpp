/*
 * Waits for a Wayland compositor's frame callbacks on an event queue of its own, so that a wait
 * does not dispatch the events of Qt's queues. A request goes through a wrapper of the window's
 * surface bound to that queue; the wait reads the display's socket and dispatches the queue until
 * the callback arrives or the deadline passes. Two fields carry the state between them: pending_
 * is the callback still out, arrived_ says that one came and has not been used up.
 */
#include "platform/qt/display/pacing/WaylandFrameCallbacks.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cerrno>
#include <poll.h>
#include <thread>

namespace ripple::qt {

namespace {

QPlatformNativeInterface* native() { return QGuiApplication::platformNativeInterface(); }

// The deadline must lie after now, since ppoll rejects negative times; 1.5 s left becomes 1 s and
// 500,000,000 ns.
timespec until(FrameCallbackSource::Clock::time_point deadline, FrameCallbackSource::Clock::time_point now) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
    return timespec{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
}

} // namespace

std::unique_ptr<WaylandFrameCallbacks> WaylandFrameCallbacks::create(QWidget* window) {
    if (window == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        native() == nullptr)
        return nullptr;
    auto* display = static_cast<wl_display*>(native()->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (display == nullptr) return nullptr;
    return std::make_unique<WaylandFrameCallbacks>(window, display);
}

WaylandFrameCallbacks::WaylandFrameCallbacks(QWidget* window, wl_display* display)
    : window_(window), display_(display), queue_(wl_display_create_queue(display)) {
    window->installEventFilter(this);
}

WaylandFrameCallbacks::~WaylandFrameCallbacks() {
    // Without the application the display is gone, and with it everything
    // made on it.
    if (QCoreApplication::instance() == nullptr) return;
    // The callback and the wrapper are attached to the queue, so they must go before it does.
    forgetSurface();
    wl_event_queue_destroy(queue_);
}

void WaylandFrameCallbacks::forgetSurface() noexcept {
    // Once the proxy is destroyed, libwayland drops a done event still on its way, so done cannot
    // run with a stale pointer to this object.
    if (pending_ != nullptr) wl_callback_destroy(pending_);
    pending_ = nullptr;
    if (surfaceWrapper_ != nullptr) wl_proxy_wrapper_destroy(surfaceWrapper_);
    surfaceWrapper_ = nullptr;
    surface_ = nullptr;
}

bool WaylandFrameCallbacks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.data() && (event->type() == QEvent::Hide || event->type() == QEvent::WinIdChange))
        forgetSurface();
    // False lets the event go on to the widget.
    return false;
}

wl_surface* WaylandFrameCallbacks::surfaceOnOurQueue() {
    static const QByteArray surfaceName = QByteArrayLiteral("surface");
    QWindow* window = window_ != nullptr ? window_->windowHandle() : nullptr;
    auto* surface = window != nullptr ? static_cast<wl_surface*>(native()->nativeResourceForWindow(surfaceName, window))
                                      : nullptr;
    // Qt may have given the window another surface since the last call, or none; whatever was made
    // on the old one is dropped first.
    if (surface != surface_) {
        forgetSurface();
        surface_ = surface;
        if (surface != nullptr) {
            // Objects created through the wrapper start out on our queue, while Qt's surface keeps
            // its own. Setting the queue on the surface itself would take its events away from Qt.
            surfaceWrapper_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surfaceWrapper_), queue_);
        }
    }
    return surfaceWrapper_;
}

bool WaylandFrameCallbacks::request() {
    // A callback that arrived but was not used up counts as well: the next wait returns at once.
    if (pending_ != nullptr || arrived_) return true;
    wl_surface* surface = surfaceOnOurQueue();
    if (surface == nullptr) return false;
    static const wl_callback_listener listener = {.done = &WaylandFrameCallbacks::done};
    // The request takes effect with the surface's next commit, which is left to Qt, so it has to
    // be made before Qt commits the frame.
    pending_ = wl_surface_frame(surface);
    wl_callback_add_listener(pending_, &listener, this);
    return true;
}

void WaylandFrameCallbacks::done(void* data, wl_callback* callback, std::uint32_t) {
    auto* self = static_cast<WaylandFrameCallbacks*>(data);
    wl_callback_destroy(callback);
    if (callback != self->pending_) return;
    self->pending_ = nullptr;
    self->arrived_ = true;
}

bool WaylandFrameCallbacks::waitUntil(Clock::time_point deadline) {
    // Qt's threads may be reading the socket as well: libwayland lets every
    // reader prepare, poll and read, and hands each event to its queue.
    for (;;) {
        // Dispatching comes first because done may already be queued, and a read cannot be
        // prepared while the queue holds events.
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) break;
        if (arrived_) {
            arrived_ = false;
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (pending_ == nullptr || now >= deadline) break;
        // Success registers this thread as a reader that other readers wait for, so each path from
        // here must end in a read or a cancel.
        if (wl_display_prepare_read_queue(display_, queue_) != 0) continue; // events came meanwhile
        // Without the flush the frame request could still sit in our buffer while we sleep waiting
        // for its answer.
        wl_display_flush(display_);
        pollfd socket{wl_display_get_fd(display_), POLLIN, 0};
        const timespec left = until(deadline, now);
        const int ready = ppoll(&socket, 1, &left, nullptr);
        if (ready > 0 && (socket.revents & POLLIN) != 0) {
            if (wl_display_read_events(display_) < 0) break;
            continue;
        }
        wl_display_cancel_read(display_);
        // A timeout or an interrupting signal goes round again, where the clock decides and the
        // time left is worked out afresh.
        if (ready < 0 ? errno != EINTR : (socket.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    }
    // Nothing to wait for, the time is up, or the connection failed: the rest
    // of the wait is a plain sleep, so a caller never spins.
    std::this_thread::sleep_until(deadline);
    return false;
}

} // namespace ripple::qt
