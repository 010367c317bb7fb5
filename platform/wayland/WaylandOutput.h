#pragma once

// One wl_output global: its integer scale and, from version 4, its name.
// Changes arrive in groups closed by done (version 2 on); the listener is
// told once per group, after the new values are in.

#include "platform/wayland/CallbackFailure.h"

#include <cstdint>
#include <functional>
#include <string>

struct wl_output;
struct wl_registry;

namespace ripple::wayland {

class WaylandOutput {
public:
    // The versions whose requests and events this uses: done and scale (2),
    // release (3), name (4).
    static constexpr std::uint32_t kMostVersion = 4;

    WaylandOutput(wl_registry* registry, std::uint32_t globalName, std::uint32_t offeredVersion,
                  CallbackFailure& failure);
    ~WaylandOutput();

    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;

    wl_output* proxy() const { return output_; }
    std::uint32_t globalName() const { return globalName_; }
    std::int32_t scale() const { return scale_; }
    // The compositor's name for it ("HEADLESS-1"), or a made-up one before
    // version 4.
    const std::string& name() const { return name_; }

    // Called after each group of changes; must not throw past CallbackFailure.
    void onChange(std::function<void()> changed) { changed_ = std::move(changed); }

    // The listener's entries.
    void receivedScale(std::int32_t scale) { pendingScale_ = scale; }
    void receivedName(const char* name) { name_ = name; }
    void receivedDone();
    CallbackFailure& failure() const { return failure_; }

private:
    wl_output* output_ = nullptr;
    std::uint32_t globalName_ = 0;
    std::uint32_t version_ = 0;
    CallbackFailure& failure_;
    std::int32_t scale_ = 1;
    std::int32_t pendingScale_ = 1;
    std::string name_;
    std::function<void()> changed_;
};

} // namespace ripple::wayland
