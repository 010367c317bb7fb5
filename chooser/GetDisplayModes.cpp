#include "chooser/Form2.h"

#include "platform/Checked.h"
#include "platform/Failure.h"
#include "platform/Format.h"

#include <string>

namespace ripple {

namespace {

bool inSizeWindow(const DDSURFACEDESC2& d) {
    return d.width >= 600 && d.height >= 400 && d.width <= 800 && d.height <= 600;
}

} // namespace

void Form2::GetDisplayModes() {
    if (!dx_) dx_ = runtime_->createDirectX7();
    std::shared_ptr<DirectDraw7> dd = dx_->DirectDrawCreate("");
    dd->SetCooperativeLevel(window_->handle(), DDSCL_NORMAL);
    DDSURFACEDESC2 all{};
    std::shared_ptr<DirectDrawEnumModes> modes = dd->GetDisplayModesEnum(0, all);

    // Pass 1 counts the modes of the size window at any depth.
    checked::Short n = 0;
    DDSURFACEDESC2 desc;
    for (std::int32_t i = 1, count = modes->GetCount(); i <= count; ++i) {
        modes->GetItem(i, desc);
        if (inSizeWindow(desc)) n = checked::add(n, 1);
    }

    Modes_.assign(static_cast<std::size_t>(n) + 1, DisplayModeEntry{});

    // Pass 2 lists the 8-bit ones, in the device's order.
    checked::Short j = 0;
    for (std::int32_t i = 1, count = modes->GetCount(); i <= count; ++i) {
        modes->GetItem(i, desc);
        if (desc.rgbBitCount == 8 && inSizeWindow(desc)) {
            window_->addListRow("List1", decimal(desc.width) + "x" + decimal(desc.height) + " " +
                                             decimal(desc.rgbBitCount) + "bpp");
            j = checked::add(j, 1);
            // Pass 1 counted every listed mode; a device whose list changed in
            // between would make this row's entry fall outside Modes.
            if (static_cast<std::size_t>(j) >= Modes_.size()) throw Failure("the display modes changed while being listed");
            Modes_[static_cast<std::size_t>(j)] = {desc.width, desc.height, checked::toByte(desc.rgbBitCount)};
        }
    }
    dd.reset();
}

} // namespace ripple
