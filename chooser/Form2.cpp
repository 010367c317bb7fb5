#include "chooser/Form2.h"

#include "platform/Checked.h"
#include "platform/Failure.h"

#include <string>
#include <utility>

namespace ripple {

Form2::Form2(std::shared_ptr<Runtime> runtime, StartSession init)
    : runtime_(std::move(runtime)), init_(std::move(init)) {
    WindowEvents events;
    events.load = [this] { Form_Load(); };
    events.controlClick["Command1"] = [this] { Command1_Click(); };
    events.controlClick["Command2"] = [this] { Command2_Click(); };
    window_ = runtime_->createWindow(layout(), std::move(events));
}

void Form2::Form_Load() {
    window_->setLabelText("Label1", aboutText());
    GetDisplayModes();
}

void Form2::Command1_Click() {
    const checked::Short i = checked::add(checked::toShort(window_->listIndex("List1")), 1);
    // Every row has an entry, so i stays inside Modes; a platform that reported
    // a row we did not add must not make us read outside it.
    if (i < 0 || static_cast<std::size_t>(i) >= Modes_.size())
        throw Failure("GO!: row " + std::to_string(i - 1) + " has no display mode");
    const DisplayModeEntry& mode = Modes_[static_cast<std::size_t>(i)];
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
