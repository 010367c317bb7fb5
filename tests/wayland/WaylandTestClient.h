#pragma once

// A plain Wayland client for the tests that draw on surfaces of their own:
// a connection to the compositor of WAYLAND_DISPLAY with the globals a
// toplevel needs, and full-screen toplevels, configured, whose frames the
// test can wait for.

#include <cstdint>

struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;

namespace ripple::test {

class WaylandTestConnection {
public:
    // Raises Failure when there is no compositor or it lacks xdg-shell.
    WaylandTestConnection();
    ~WaylandTestConnection();
    WaylandTestConnection(const WaylandTestConnection&) = delete;
    WaylandTestConnection& operator=(const WaylandTestConnection&) = delete;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    xdg_wm_base* shell() const { return shell_; }

    // Sends what is asked and handles the compositor's events until done
    // holds; false when it does not within a generous guard (ten seconds).
    template <typename Done>
    bool dispatchUntil(Done done) {
        while (!done())
            if (!dispatchOnce()) return false;
        return true;
    }

private:
    bool dispatchOnce();

    wl_display* display_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    xdg_wm_base* shell_ = nullptr;
};

class FullScreenToplevel {
public:
    // Made and configured (full screen on an output chosen by the
    // compositor); nothing drawn yet. Raises Failure when the compositor
    // does not configure it.
    explicit FullScreenToplevel(WaylandTestConnection& connection);
    ~FullScreenToplevel();
    FullScreenToplevel(const FullScreenToplevel&) = delete;
    FullScreenToplevel& operator=(const FullScreenToplevel&) = delete;

    wl_surface* surface() const { return surface_; }
    // The size the compositor configured, in pixels.
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Asks for the frame callback of the next commit; the commit is the caller's.
    void askForFrame();
    // Until the compositor has shown the frame asked for; false when it did not.
    bool waitForFrame();

private:
    void release() noexcept;

    WaylandTestConnection& connection_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wl_callback* frame_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool configured_ = false;
};

} // namespace ripple::test
