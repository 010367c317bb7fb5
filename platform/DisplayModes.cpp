/*
 * Keeps a fixed table of display modes, each size at each depth, built at compile time. Lookups
 * and the enumerator both read this one table, so a mode that is listed is also accepted by
 * isDisplayMode(). The size window is a separate test on a description and does not consult the
 * table.
 */
#include "platform/DisplayModes.h"

#include "platform/Failure.h"

#include <algorithm>

namespace ripple {

namespace {

constexpr std::array<std::pair<std::int32_t, std::int32_t>, 12> kSizes{{
    {320, 200},
    {320, 240},
    {400, 300},
    {512, 384},
    {640, 400},
    {640, 480},
    {800, 600},
    {1024, 768},
    {1152, 864},
    {1280, 960},
    {1280, 1024},
    {1600, 1200},
}};
constexpr std::array<std::int32_t, 3> kDepths{8, 16, 32};

// 12 sizes times 3 depths must equal kDisplayModeCount: too many would not compile, too few would
// leave zeroed modes at the end. Depth varies fastest, so 640x480 at 8 bits is index 5 * 3 = 15,
// item 16.
constexpr std::array<DisplayMode, kDisplayModeCount> makeModes() {
    std::array<DisplayMode, kDisplayModeCount> modes{};
    std::size_t i = 0;
    for (const auto& [w, h] : kSizes)
        for (const std::int32_t bpp : kDepths) modes[i++] = {w, h, bpp};
    return modes;
}

constexpr std::array<DisplayMode, kDisplayModeCount> kModes = makeModes();

class DisplayModeList final : public DirectDrawEnumModes {
public:
    std::int32_t GetCount() override { return static_cast<std::int32_t>(kModes.size()); }

    void GetItem(std::int32_t i, DDSURFACEDESC2& desc) override {
        if (i < 1 || i > GetCount())
            throw Failure("GetItem: item " + std::to_string(i) + " is not in 1.." + std::to_string(GetCount()));
        const DisplayMode& m = kModes[static_cast<std::size_t>(i - 1)];
        desc.width = m.width;
        desc.height = m.height;
        desc.rgbBitCount = m.bitsPerPixel;
    }
};

} // namespace

bool isDisplayMode(const DisplayMode& mode) { return std::ranges::find(kModes, mode) != kModes.end(); }

std::string describe(const DisplayMode& mode) {
    return std::to_string(mode.width) + "x" + std::to_string(mode.height) + " at " + std::to_string(mode.bitsPerPixel) +
           " bits per pixel";
}

std::shared_ptr<DirectDrawEnumModes> newDisplayModeList() { return std::make_shared<DisplayModeList>(); }

// Both bounds are inclusive and depth is ignored; of the table's sizes, 640x400, 640x480 and
// 800x600 pass.
bool inSizeWindow(const DDSURFACEDESC2& d) {
    return d.width >= 600 && d.height >= 400 && d.width <= 800 && d.height <= 600;
}

} // namespace ripple
