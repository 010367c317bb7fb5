/*
 * Connects to the compositor, binds the two globals a toplevel needs, and puts up full-screen
 * surfaces whose size and frames a test can wait for. Requests are only queued, and answers arrive
 * through listeners that write into the object given as their data pointer. Waiting is therefore
 * one loop: dispatchUntil tests a condition on that state, and dispatchOnce sends, polls and runs
 * the listeners before the next test. A connection must outlive its toplevels, which keep a
 * reference to it. For a frame the order is askForFrame, the caller's commit, then waitForFrame.
 */
#include "tests/wayland/WaylandTestClient.h"

#include "platform/Failure.h"

#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>

#include <chrono>
#include <cstring>

namespace ripple::test {

namespace {

constexpr std::chrono::seconds kGuard{10};

// The data pointer holds the addresses of the connection's members, so a bind lands there
// directly. A global that is not announced leaves its pointer null, which the constructor checks.
void bindGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<std::pair<wl_compositor**, xdg_wm_base**>*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        *globals.first = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        *globals.second = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void forgetGlobal(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {bindGlobal, forgetGlobal};

// A client that does not answer the shell's pings is taken for hung.
constexpr xdg_wm_base_listener kShellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }};

} // namespace

WaylandTestConnection::WaylandTestConnection() : display_(wl_display_connect(nullptr)) {
    if (display_ == nullptr) throw Failure("no Wayland compositor to connect to");
    wl_registry* registry = wl_display_get_registry(display_);
    std::pair<wl_compositor**, xdg_wm_base**> globals{&compositor_, &shell_};
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // The compositor lists its globals before it answers the roundtrip, so bindGlobal has seen
    // them when this returns.
    wl_display_roundtrip(display_);
    wl_registry_destroy(registry);
    if (compositor_ == nullptr || shell_ == nullptr) {
        // The destructor does not run after a throwing constructor, so the display is closed here.
        wl_display_disconnect(display_);
        throw Failure("the compositor offers no wl_compositor or no xdg_wm_base");
    }
    xdg_wm_base_add_listener(shell_, &kShellListener, nullptr);
}

WaylandTestConnection::~WaylandTestConnection() {
    xdg_wm_base_destroy(shell_);
    wl_compositor_destroy(compositor_);
    wl_display_disconnect(display_);
}

bool WaylandTestConnection::dispatchOnce() {
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
        // A successful prepare must be ended by a read or a cancel, on timeout and poll error too.
        wl_display_cancel_read(display_);
        return false;
    }
    // Reading only queues the events; dispatching them runs the listeners.
    return wl_display_read_events(display_) == 0 && wl_display_dispatch_pending(display_) >= 0;
}

FullScreenToplevel::FullScreenToplevel(WaylandTestConnection& connection)
    : connection_(connection), surface_(wl_compositor_create_surface(connection.compositor())),
      xdgSurface_(xdg_wm_base_get_xdg_surface(connection.shell(), surface_)),
      toplevel_(xdg_surface_get_toplevel(xdgSurface_)) {
    static constexpr xdg_surface_listener kSurfaceListener = {[](void* data, xdg_surface* s, std::uint32_t serial) {
        // The shell sends the toplevel's size before this event, so width_ and height_ are already
        // stored when configured_ turns true.
        xdg_surface_ack_configure(s, serial);
        static_cast<FullScreenToplevel*>(data)->configured_ = true;
    }};
    static constexpr xdg_toplevel_listener kToplevelListener = {
        .configure =
            [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
                auto& self = *static_cast<FullScreenToplevel*>(data);
                self.width_ = width;
                self.height_ = height;
            },
        .close = [](void*, xdg_toplevel*) {},
        // Sent only from version 4 on; bound at version 1.
        .configure_bounds = nullptr,
        .wm_capabilities = nullptr};
    xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    // A commit without a buffer is what prompts the first configure.
    wl_surface_commit(surface_);
    if (!connection_.dispatchUntil([this] { return configured_ && width_ > 0 && height_ > 0; })) {
        release();
        throw Failure("the compositor did not configure the full-screen toplevel with a size");
    }
}

FullScreenToplevel::~FullScreenToplevel() { release(); }

// Shared by the destructor and the failing constructor. Role objects go before the surface they
// were made from.
void FullScreenToplevel::release() noexcept {
    if (frame_ != nullptr) wl_callback_destroy(frame_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

void FullScreenToplevel::askForFrame() {
    static constexpr wl_callback_listener kFrameListener = {[](void* data, wl_callback* callback, std::uint32_t) {
        wl_callback_destroy(callback);
        // Null means no frame is pending, which is what waitForFrame waits for.
        static_cast<FullScreenToplevel*>(data)->frame_ = nullptr;
    }};
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &kFrameListener, this);
}

bool FullScreenToplevel::waitForFrame() {
    return connection_.dispatchUntil([this] { return frame_ == nullptr; });
}

} // namespace ripple::test
