#pragma once

// The one display device behind every fake DirectX7, as the test configures
// and observes it: its display modes, the picture files it can load, the
// cooperative-level statuses it reports, the lost switch, and the surfaces the
// program made.

#include "platform/DisplayTypes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ripple::fake {

class FakeSurface;

class FakeDisplay {
public:
    FakeDisplay();

    // The modes the device offers, in enumeration order. Default: 640x480x8,
    // 800x600x8, 640x480x16, 1024x768x8.
    void setModes(std::vector<DisplayMode> modes) { modes_ = std::move(modes); }
    const std::vector<DisplayMode>& modes() const { return modes_; }

    // The mode set now; none while the desktop has its own mode.
    const std::optional<DisplayMode>& currentMode() const { return currentMode_; }
    bool desktopMode() const { return !currentMode_; }
    // The window that holds the screen in exclusive mode; none outside a session.
    const std::optional<std::string>& exclusiveWindow() const { return exclusiveWindow_; }

    // Picture files. Every path loads except those marked missing; a loaded
    // surface holds patternByte(x, y, seed) with the path's seed (default 0).
    void markMissing(std::string path) { missing_.insert(std::move(path)); }
    void markPresent(const std::string& path) { missing_.erase(path); }
    void setFileSeed(std::string path, std::uint8_t seed) { seeds_[std::move(path)] = seed; }
    static std::uint8_t patternByte(std::int32_t x, std::int32_t y, std::uint8_t seed);

    // TestCooperativeLevel returns these one per call, then the default.
    void scriptCooperativeLevel(std::vector<std::int32_t> statuses);
    void setDefaultCooperativeStatus(std::int32_t status) { defaultStatus_ = status; }

    // Marks the flipping chain (the latest primary and its back buffer) lost
    // until RestoreAllSurfaces: their contents are cleared, Lock and Flip fail.
    void loseSurfaces();

    // The latest surfaces made; null when none yet or released.
    std::shared_ptr<FakeSurface> primary() const { return primary_.lock(); }
    std::shared_ptr<FakeSurface> back() const { return back_.lock(); }
    std::shared_ptr<FakeSurface> lastFileSurface() const { return lastFile_.lock(); }
    std::int64_t flips() const { return flips_; }

private:
    friend class FakeDirectDraw7;
    friend class FakeSurface;
    friend struct FakeWorld;

    std::int32_t nextCooperativeStatus();
    std::string nextSurfaceName(const std::string& role);

    std::vector<DisplayMode> modes_;
    std::optional<DisplayMode> currentMode_;
    std::optional<std::string> exclusiveWindow_;
    std::set<std::string> missing_;
    std::map<std::string, std::uint8_t> seeds_;
    std::deque<std::int32_t> statuses_;
    std::int32_t defaultStatus_ = DD_OK;
    std::weak_ptr<FakeSurface> primary_;
    std::weak_ptr<FakeSurface> back_;
    std::weak_ptr<FakeSurface> lastFile_;
    std::map<std::string, std::int32_t> surfaceCounts_;
    std::int64_t flips_ = 0;
};

} // namespace ripple::fake
