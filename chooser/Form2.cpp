#include "chooser/Form2.h"

#include "platform/Checked.h"
#include "platform/DisplayModes.h"
#include "platform/Failure.h"
#include "platform/Format.h"

#include <string>
#include <utility>

namespace ripple {

Form2::Form2(std::shared_ptr<Runtime> runtime, StartSession init, PictureDropped pictureDropped)
    : runtime_(std::move(runtime)), init_(std::move(init)) {
    WindowEvents events;
    events.fileDrop = std::move(pictureDropped);
    events.load = [this] { Form_Load(); };
    events.controlClick["Command1"] = [this] { Command1_Click(); };
    events.controlClick["Command2"] = [this] { Command2_Click(); };
    window_ = runtime_->createWindow(layout(), std::move(events));
}

WindowDesign Form2::layout() {
    WindowDesign design;
    design.name = "Form2";
    design.caption = "Ripple Options";
    design.border = BorderStyle::FixedSingle;
    design.controlBox = false;
    design.minButton = false;
    design.maxButton = false;
    design.clientWidthTwips = 4680;
    design.clientHeightTwips = 3030;
    // The order of the focusable controls is the tab order.
    design.controls = {
        {"Label1", ControlKind::Label, {60, 60, 4575, 1155}, "", false},
        {"List1", ControlKind::ListBox, {60, 1260, 4575, 1230}, "", true},
        {"Command1", ControlKind::Button, {60, 2520, 2235, 495}, "GO!", true},
        {"Command2", ControlKind::Button, {2400, 2520, 2235, 495}, "Exit", true},
    };
    return design;
}

std::string Form2::aboutText() {
    // Lines are joined by a carriage return alone, and the last has none after it.
    const char* const lines[] = {
        "Direct memory access to display surfaces",
        "Wave tables and frame loop: Ripple developers",
        "Emulated display on Qt: Ripple developers",
        "Backdrop picture: drawn by our own code",
        "Choose the lowest resolution and the lowest colour depth for the fastest results",
    };
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text += '\r';
        text += line;
    }
    return text;
}

void Form2::Form_Load() {
    window_->setLabelText("Label1", aboutText());
    GetDisplayModes();
}

void Form2::GetDisplayModes() {
    if (!state_.dx) state_.dx = runtime_->createDirectX7();
    std::shared_ptr<DirectDraw7> dd = state_.dx->DirectDrawCreate("");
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

    state_.Modes.assign(static_cast<std::size_t>(n) + 1, DisplayModeEntry{});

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
            if (static_cast<std::size_t>(j) >= state_.Modes.size())
                throw Failure("the display modes changed while being listed");
            state_.Modes[static_cast<std::size_t>(j)] = {desc.width, desc.height, checked::toByte(desc.rgbBitCount)};
        }
    }
    dd.reset();
}

void Form2::Command1_Click() {
    const checked::Short i = checked::add(checked::toShort(window_->listIndex("List1")), 1);
    // Every row has an entry, so i stays inside Modes; a platform that reported
    // a row we did not add must not make us read outside it.
    if (i < 0 || static_cast<std::size_t>(i) >= state_.Modes.size())
        throw Failure("GO!: row " + std::to_string(i - 1) + " has no display mode");
    const DisplayModeEntry& mode = state_.Modes[static_cast<std::size_t>(i)];
    std::int32_t width = mode.Width;
    std::int32_t height = mode.Height;
    std::int32_t depth = mode.BPP;
    init_(width, height, depth);
}

void Form2::Command2_Click() {
    window_->unload();
    runtime_->endProgram();
}

} // namespace ripple
