#include "animation/Form1.h"

#include "animation/SessionEndReport.h"
#include "platform/Failure.h"

#include <filesystem>
#include <utility>

namespace ripple {

Form1::Form1(std::shared_ptr<Runtime> runtime)
    : runtime_(std::move(runtime)), ripple_([this] { endSessionAfterFrameFailure(); }) {
    WindowEvents events;
    events.click = [this] { Form_Click(); };
    events.paint = [this] { Form_Paint(); };
    window_ = runtime_->createWindow(layout(), std::move(events));
}

WindowSpec Form1::layout() {
    WindowSpec design;
    design.name = "Form1";
    design.caption = "DD Animation";
    design.border = BorderStyle::None;
    design.positionTwips = std::pair{2355, 1620};
    design.clientWidthTwips = 7065;
    design.clientHeightTwips = 5625;
    return design;
}

std::string Form1::picturePath(const std::string& programDirectory) {
    // Joined with the platform's own separator; a backslash is just a
    // character of a file name here.
    return (std::filesystem::path(programDirectory) / "backdrop.bmp").string();
}

DirectDraw7& Form1::session() const {
    if (!dd_) throw Failure("no display object has been created yet");
    return *dd_;
}

void Form1::endSessionAfterFrameFailure() {
    // Runs inside the ripple unit's failure path, so the failure that ends the
    // session is the one being handled. It is reported only once endit has
    // ended the session: when endit fails the session goes on.
    endit();
    reportCurrentFailure();
}

} // namespace ripple
