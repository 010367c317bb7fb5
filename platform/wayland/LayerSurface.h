#pragma once

// One output's layer surface: a wl_surface given the layer shell's role on
// that output, anchored to all four edges at the size the compositor
// configures. The first commit carries no buffer; each configure is
// acknowledged at once and its size kept for the next buffer. Every buffer
// shown asks for a frame callback, which says when the next frame is wanted.

#include "platform/wayland/CallbackFailure.h"

#include <cstdint>

struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace ripple::wayland {

class WaylandOutput;

enum class LayerRole {
    Wallpaper, // the background layer, no keyboard
    Saver,     // the overlay layer, all of the keyboard
};

class LayerSurfaceEvents {
public:
    virtual ~LayerSurfaceEvents() = default;
    virtual void configured() = 0;
    // The compositor took the surface away; it is to be destroyed.
    virtual void closed() = 0;
    // The frame callback of the last buffer shown came.
    virtual void frameDone() = 0;
};

class LayerSurface {
public:
    LayerSurface(wl_compositor* compositor, zwlr_layer_shell_v1* shell, WaylandOutput& output, LayerRole role,
                 LayerSurfaceEvents& events, CallbackFailure& failure);
    ~LayerSurface();

    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    wl_surface* surface() const { return surface_; }
    bool isConfigured() const { return configured_; }
    // The configured size, in surface units.
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // A frame callback is asked for and has not come yet.
    bool awaitingFrame() const { return callback_ != nullptr; }

    // buffer, of the configured size times scale, becomes the surface's
    // content, all of it damaged, with a frame callback asked for.
    void show(wl_buffer* buffer, std::int32_t scale);

    // The listeners' entries.
    void receivedConfigure(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void receivedClosed() { events_.closed(); }
    void receivedFrameDone();
    CallbackFailure& failure() const { return failure_; }

private:
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    wl_callback* callback_ = nullptr;
    LayerSurfaceEvents& events_;
    CallbackFailure& failure_;
    bool configured_ = false;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

} // namespace ripple::wayland
