#pragma once

// The connection to the compositor and the globals the layer-shell session
// uses: compositor, shm, the layer shell, the seat when input is wanted, and
// every output, which come and go while the session runs. Each global is
// bound at the lowest of the version offered and the highest whose requests
// and events we use. Events are read only through readAndDispatch(), which
// rethrows what a listener threw.

#include "platform/wayland/CallbackFailure.h"
#include "platform/wayland/WaylandOutput.h"

#include <cstdint>
#include <map>
#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct zwlr_layer_shell_v1;

namespace ripple::wayland {

// Told of outputs that come after the start, and of those that go.
class OutputEvents {
public:
    virtual ~OutputEvents() = default;
    virtual void outputAdded(WaylandOutput& output) = 0;
    // Before the output is destroyed.
    virtual void outputRemoved(WaylandOutput& output) = 0;
};

class WaylandDisplay {
public:
    // Connects to $WAYLAND_DISPLAY and collects the globals (two round
    // trips, the second for the outputs' first description). Fails when no
    // compositor answers. wantSeat: whether to bind the seat.
    explicit WaylandDisplay(bool wantSeat);
    ~WaylandDisplay();

    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    wl_display* display() const { return display_; }
    int fd() const;
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    // Null when the compositor offers no layer shell.
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    // The seat, bound now: whoever listens to it must add its listener
    // before the next dispatch, or the seat's first events (what devices it
    // has) go unheard. Null when input is not wanted or there is no seat.
    wl_seat* bindSeat();
    std::uint32_t seatVersion() const { return seatVersion_; }
    const std::map<std::uint32_t, std::unique_ptr<WaylandOutput>>& outputs() const { return outputs_; }
    CallbackFailure& failure() { return failure_; }

    void setOutputEvents(OutputEvents* events) { events_ = events; }

    // Reads what the socket holds and runs the listeners: call when the
    // socket is readable. Fails when the connection is lost.
    void readAndDispatch();
    // Runs the listeners of events read already (by EGL, say, reading the
    // socket for its own queue): whether there were any.
    bool dispatchPending();
    // Sends the requests made; false when the socket is full and the rest
    // waits for it to become writable. Fails when the connection is lost.
    bool flush();
    void roundtrip();

    // The registry's entries.
    void globalAdded(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void globalRemoved(std::uint32_t name);

private:
    // Everything destroyed, the outputs first, the connection last.
    void release() noexcept;
    [[noreturn]] void lost(const char* doing) const;
    void afterDispatch(int result, const char* doing);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    bool wantSeat_ = false;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    std::uint32_t layerShellVersion_ = 0;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatVersion_ = 0;
    std::uint32_t seatName_ = 0;
    std::map<std::uint32_t, std::unique_ptr<WaylandOutput>> outputs_;
    OutputEvents* events_ = nullptr;
    CallbackFailure failure_;
};

} // namespace ripple::wayland
