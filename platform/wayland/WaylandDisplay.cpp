/*
 * Connects to the compositor, binds the globals it announces and runs their listeners. Registry
 * events lead to globalAdded() and globalRemoved(), which fill the members and the map of outputs.
 * An exception in a registry listener is held in failure_ while libwayland is on the stack, and
 * afterDispatch() throws it again once the dispatch has returned. Code that dispatches on this
 * connection therefore needs to pass its result through afterDispatch().
 */
#include "platform/wayland/WaylandDisplay.h"

#include "platform/Failure.h"

#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ripple::wayland {

namespace {

// The highest versions whose requests and events are used.
constexpr std::uint32_t kCompositorVersion = 4; // wl_surface.damage_buffer
constexpr std::uint32_t kShmVersion = 1;
constexpr std::uint32_t kLayerShellVersion = 3; // zwlr_layer_shell_v1.destroy
constexpr std::uint32_t kSeatVersion = 5;       // release of the pointer and keyboard (3); keyboard repeat info (4)

WaylandDisplay& displayOf(void* data) { return *static_cast<WaylandDisplay*>(data); }

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    WaylandDisplay& display = displayOf(data);
    display.failure().run([&] { display.globalAdded(registry, name, interface, version); });
}
void globalRemove(void* data, wl_registry*, std::uint32_t name) {
    WaylandDisplay& display = displayOf(data);
    display.failure().run([&] { display.globalRemoved(name); });
}
const wl_registry_listener kRegistryListener = {global, globalRemove};

template <class Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t version) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, version));
}

// For the error message only; wayland-0 is the name libwayland itself falls back to when the
// variable is unset.
std::string displayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr ? name : "wayland-0";
}

} // namespace

WaylandDisplay::WaylandDisplay(bool wantSeat) : wantSeat_(wantSeat) {
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr)
        throw Failure("cannot connect to the Wayland compositor at WAYLAND_DISPLAY=" + displayName() + ": " +
                      std::strerror(errno));
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // A constructor that throws gets no destructor call, so what was bound so far is released
    // here. Outputs found during these round trips are not reported through events_, which is
    // still null; they are read from outputs().
    try {
        roundtrip(); // the globals
        roundtrip(); // what the bound globals say of themselves: the outputs' scales and names
    } catch (...) {
        release();
        throw;
    }
}

WaylandDisplay::~WaylandDisplay() { release(); }

wl_seat* WaylandDisplay::bindSeat() {
    // Binds once and returns the same seat afterwards. A seatName_ of 0 means no seat was
    // recorded.
    if (seat_ == nullptr && seatName_ != 0)
        seat_ = bind<wl_seat>(registry_, seatName_, wl_seat_interface, seatVersion_);
    return seat_;
}

// Leaves the pointers as they are, so it may run only once: either from the constructor's catch or
// from the destructor. The proxies go before the connection they belong to.
void WaylandDisplay::release() noexcept {
    outputs_.clear();
    if (seat_ != nullptr) {
        if (seatVersion_ >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(seat_);
        else wl_seat_destroy(seat_);
    }
    if (layerShell_ != nullptr) {
        // Below version 3 there is no destroy request to send, so only the client's proxy is
        // freed.
        if (layerShellVersion_ >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) zwlr_layer_shell_v1_destroy(layerShell_);
        else wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    wl_registry_destroy(registry_);
    // What was destroyed reaches the compositor before the connection goes.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

int WaylandDisplay::fd() const { return wl_display_get_fd(display_); }

void WaylandDisplay::globalAdded(wl_registry* registry, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
    // The null checks below make the first global of a kind win; outputs alone are taken in any
    // number.
    const std::string_view which(interface);
    if (which == wl_compositor_interface.name && compositor_ == nullptr) {
        compositor_ =
            bind<wl_compositor>(registry, name, wl_compositor_interface, std::min(version, kCompositorVersion));
        // damage_buffer needs version 4; older compositors are not worth a second path.
        if (version < kCompositorVersion) throw Failure("the compositor's wl_compositor is older than version 4");
    } else if (which == wl_shm_interface.name && shm_ == nullptr) {
        shm_ = bind<wl_shm>(registry, name, wl_shm_interface, kShmVersion);
    } else if (which == zwlr_layer_shell_v1_interface.name && layerShell_ == nullptr) {
        // Binding above the offered version is a protocol error: an offer of 2 is bound at 2, an
        // offer of 5 at 3.
        layerShellVersion_ = std::min(version, kLayerShellVersion);
        layerShell_ = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, layerShellVersion_);
    } else if (which == wl_seat_interface.name && wantSeat_ && seatName_ == 0) {
        // Bound when its listener is there (bindSeat): the seat says what
        // devices it has at once, and an event with no listener is lost.
        seatVersion_ = std::min(version, kSeatVersion);
        seatName_ = name;
    } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<WaylandOutput>(registry, name, version, failure_);
        // The reference outlives the move into the map, since the output stays at its heap
        // address.
        WaylandOutput& added = *output;
        outputs_[name] = std::move(output);
        if (events_ != nullptr) events_->outputAdded(added);
    }
}

void WaylandDisplay::globalRemoved(std::uint32_t name) {
    // Numeric names are shared by globals of every kind, so one that is not an output is simply
    // not found.
    const auto found = outputs_.find(name);
    if (found == outputs_.end()) return; // a seat going is not followed: the session has what it has
    if (events_ != nullptr) events_->outputRemoved(*found->second);
    outputs_.erase(found);
}

void WaylandDisplay::lost(const char* doing) const {
    // The display's own error is kept by libwayland once the connection has failed, so it is
    // preferred to errno.
    const int error = wl_display_get_error(display_);
    throw Failure(std::string("the connection to the Wayland compositor was lost ") + doing + ": " +
                  std::strerror(error != 0 ? error : errno));
}

void WaylandDisplay::afterDispatch(int result, const char* doing) {
    // Comes first, so that a listener's own failure is reported rather than the more general loss
    // of the connection.
    failure_.rethrow();
    if (result < 0) lost(doing);
}

// wl_display_prepare_read refuses while events are queued, hence the loop. Once it succeeds, the
// read must follow, as wl_display_read_events also ends the announced intent to read. Reading only
// queues events; the last dispatch runs the listeners.
void WaylandDisplay::readAndDispatch() {
    // Only this thread reads: events queued already are dispatched before
    // the read may begin.
    while (wl_display_prepare_read(display_) != 0) afterDispatch(wl_display_dispatch_pending(display_), "dispatching");
    if (wl_display_read_events(display_) < 0) lost("reading");
    afterDispatch(wl_display_dispatch_pending(display_), "dispatching");
}

// Does not touch the socket, so it does not wait for the compositor.
bool WaylandDisplay::dispatchPending() {
    const int dispatched = wl_display_dispatch_pending(display_);
    afterDispatch(dispatched, "dispatching");
    return dispatched > 0;
}

bool WaylandDisplay::flush() {
    if (wl_display_flush(display_) >= 0) return true;
    // A full socket is no failure: libwayland keeps the unsent requests for the next flush.
    if (errno == EAGAIN) return false;
    lost("sending");
}

// Blocks until the compositor has handled all requests sent so far, running listeners meanwhile.
void WaylandDisplay::roundtrip() { afterDispatch(wl_display_roundtrip(display_), "waiting for it"); }

} // namespace ripple::wayland
