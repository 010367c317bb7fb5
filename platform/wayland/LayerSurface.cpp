/*
 * Covers one output with a layer-shell surface, on the overlay layer for a saver and on the
 * background layer otherwise, and paces its frames. The constructor commits without a buffer,
 * which makes the compositor send the first configure; that is acknowledged and its size stored
 * before the owner hears of it. Each show() then commits a buffer along with a request for one
 * frame callback, whose arrival is passed on as frameDone(). The C listeners find the object
 * through their data pointer and run inside the shared CallbackFailure.
 */
#include "platform/wayland/LayerSurface.h"

#include "platform/Failure.h"
#include "platform/wayland/WaylandOutput.h"

#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>

#include <limits>

namespace ripple::wayland {

namespace {

LayerSurface& surfaceOf(void* data) { return *static_cast<LayerSurface*>(data); }

void configure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
    LayerSurface& surface = surfaceOf(data);
    surface.failure().run([&] { surface.receivedConfigure(serial, width, height); });
}
void closed(void* data, zwlr_layer_surface_v1*) {
    LayerSurface& surface = surfaceOf(data);
    surface.failure().run([&] { surface.receivedClosed(); });
}
const zwlr_layer_surface_v1_listener kLayerListener = {configure, closed};

void frameDone(void* data, wl_callback*, std::uint32_t) {
    LayerSurface& surface = surfaceOf(data);
    // Once a listener has failed this body is skipped, so callback_ stays set and the next show()
    // or the destructor destroys it.
    surface.failure().run([&] { surface.receivedFrameDone(); });
}
const wl_callback_listener kFrameListener = {frameDone};

constexpr std::uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

} // namespace

LayerSurface::LayerSurface(wl_compositor* compositor, zwlr_layer_shell_v1* shell, WaylandOutput& output, LayerRole role,
                           LayerSurfaceEvents& events, CallbackFailure& failure)
    : events_(events), failure_(failure) {
    const bool saver = role == LayerRole::Saver;
    surface_ = wl_compositor_create_surface(compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(shell, surface_, output.proxy(),
                                                   saver ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY
                                                         : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
                                                   saver ? "ripple-saver" : "ripple-wallpaper");
    zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
    // Zero leaves the size to the compositor, which the protocol allows only with opposite edges
    // anchored, hence kAllEdges before the commit.
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
    // All of the output, whatever panels keep for themselves.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_,
                                                     saver ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    wl_surface_commit(surface_);
}

LayerSurface::~LayerSurface() {
    // A pending callback holds a pointer to this object, so it goes too; the layer role must be
    // destroyed before its wl_surface.
    if (callback_ != nullptr) wl_callback_destroy(callback_);
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
}

void LayerSurface::receivedConfigure(std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
    constexpr auto most = static_cast<std::uint32_t>(std::numeric_limits<std::int16_t>::max());
    // Each side may be 1 to 32767: a width of 32768 throws before the acknowledgement, leaving the
    // stored size and configured_ unchanged.
    if (width == 0 || height == 0 || width > most || height > most)
        throw Failure("the compositor configured a layer surface of " + std::to_string(width) + "x" +
                      std::to_string(height));
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    width_ = static_cast<std::int32_t>(width);
    height_ = static_cast<std::int32_t>(height);
    configured_ = true;
    events_.configured();
}

void LayerSurface::show(wl_buffer* buffer, std::int32_t scale) {
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, buffer, 0, 0);
    // Damage counts in buffer pixels and is clipped to the buffer, so the maximum covers it
    // whatever its size or scale.
    wl_surface_damage_buffer(surface_, 0, 0, std::numeric_limits<std::int32_t>::max(),
                             std::numeric_limits<std::int32_t>::max());
    if (callback_ != nullptr) wl_callback_destroy(callback_); // a frame shown again before the callback came
    // The callback request is part of the pending state, so it must come before the commit it
    // reports on.
    callback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(callback_, &kFrameListener, this);
    wl_surface_commit(surface_);
}

void LayerSurface::receivedFrameDone() {
    // Destroyed and cleared before the event, so that a show() made from frameDone() does not
    // destroy the same callback again.
    wl_callback_destroy(callback_);
    callback_ = nullptr;
    events_.frameDone();
}

} // namespace ripple::wayland
