#pragma once

// The modes the emulated display offers. They are drawn scaled on whatever
// monitor there is, so every one of them can be set on any machine, and the
// monitor's own mode is never changed.

#include "platform/DirectDraw.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ripple {

inline constexpr std::size_t kDisplayModeCount = 36;

bool isDisplayMode(const DisplayMode& mode);
// "640x480 at 8 bits per pixel"
std::string describe(const DisplayMode& mode);

// The enumerator handed out by GetDisplayModesEnum: every mode, unfiltered.
std::shared_ptr<DirectDrawEnumModes> newDisplayModeList();

// A mode whose size the options window lists (at 8 bits), from 600x400 to
// 800x600; the screen saver offers the same ones.
bool inSizeWindow(const DDSURFACEDESC2& mode);

} // namespace ripple
