/*
 * Binds one output and tracks its scale and name from the compositor's events. A new scale waits
 * in pendingScale_ until done moves it to scale_ and calls changed_, while a name is stored at
 * once.
 */
#include "platform/wayland/WaylandOutput.h"

#include <wayland-client.h>

#include <algorithm>

namespace ripple::wayland {

namespace {

WaylandOutput& outputOf(void* data) { return *static_cast<WaylandOutput*>(data); }

void geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
              const char*, std::int32_t) {}
void mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void done(void* data, wl_output*) {
    WaylandOutput& output = outputOf(data);
    output.failure().run([&] { output.receivedDone(); });
}
// Needs no failure_.run, as storing a number cannot throw; copying the name below can.
void scale(void* data, wl_output*, std::int32_t factor) { outputOf(data).receivedScale(factor); }
void name(void* data, wl_output*, const char* text) {
    WaylandOutput& output = outputOf(data);
    output.failure().run([&] { output.receivedName(text); });
}
void description(void*, wl_output*, const char*) {}

const wl_output_listener kListener = {geometry, mode, done, scale, name, description};

} // namespace

// The made-up name, such as "output 7" for global 7, stays until a name event replaces it. At
// version 1 neither scale nor done is sent, so the scale stays 1.
WaylandOutput::WaylandOutput(wl_registry* registry, std::uint32_t globalName, std::uint32_t offeredVersion,
                             CallbackFailure& failure)
    : globalName_(globalName), version_(std::min(offeredVersion, kMostVersion)), failure_(failure),
      name_("output " + std::to_string(globalName)) {
    output_ = static_cast<wl_output*>(wl_registry_bind(registry, globalName, &wl_output_interface, version_));
    wl_output_add_listener(output_, &kListener, this);
}

WaylandOutput::~WaylandOutput() {
    // Before version 3 the compositor cannot be told, and only the proxy is freed.
    if (version_ >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(output_);
    else wl_output_destroy(output_);
}

// A pending 2 becomes 2, a pending 0 becomes 1. The scale is set before the callback, which may
// read it.
void WaylandOutput::receivedDone() {
    // A scale below 1 is no scale a buffer can have.
    scale_ = std::max(pendingScale_, 1);
    // Empty until onChange() is called, as for groups that arrive during the first round trips.
    if (changed_) changed_();
}

} // namespace ripple::wayland
