#include "platform/qt/saver/SaverSession.h"

#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "platform/qt/saver/DesktopGrab.h"

#include <QCoreApplication>

#include <cstdio>

namespace ripple::qt {

namespace {

constexpr std::int32_t kBitsPerPixel = 8;

void say(const std::string& line) { reportLine("ripple", line); }

} // namespace

SaverSession::SaverSession(HostWindow& host, SaverSettings settings, FrameFitMode fit)
    : RippleFrames(settings.options.mode, settings.options.showFrameRate), host_(host), pictures_(std::move(settings)),
      options_(pictures_.settings().options), screen_(host, fit) {
    changePicture();
}

SaverSession::~SaverSession() = default;

std::string SaverSession::run() {
    running_ = true;
    while (running_ && !host_.isGone()) {
        frame();
        clock().pumpEvents();
    }
    return failure_;
}

void SaverSession::frame() {
    if (pictures_.due()) changePicture();
    if (grab_ != nullptr) takeGrabbedPicture();
    // As in a session, a failed step abandons the rest of this frame and the
    // next starts afresh (a readout sample that found no time gone by, say);
    // only the ripple's own failure path ends the session.
    step();
    if (!rippleFailure().empty()) {
        failure_ = rippleFailure();
        running_ = false;
    }
}

void SaverSession::flip() { screen_.flip(front(), back()); }

void SaverSession::changePicture() {
    std::shared_ptr<MemorySurface> picture = pictures_.next(hasPicture(), [this] { startGrab(); });
    pictures_.restart();
    if (picture == nullptr && grab_ == nullptr) return; // the one shown stays
    if (picture != nullptr) show(std::move(picture));
    pictures_.changed();
}

void SaverSession::startGrab() {
    if (grab_ != nullptr) return; // the grab under way is the desktop's picture
    try {
        grab_ =
            std::make_unique<DesktopGrab>(host_.connection(), host_.id(), host_.size().width(), host_.size().height());
    } catch (const Failure& failure) {
        say(std::string("skipping a picture: ") + failure.what());
    }
}

void SaverSession::takeGrabbedPicture() {
    try {
        const std::optional<QImage> desktop = grab_->picture();
        if (!desktop) return;
        grab_.reset();
        const auto [width, height] = options_.mode;
        show(pictureSurface(*desktop, "the desktop", width, height, kBitsPerPixel));
        // The desktop shows for a whole duration from now.
        pictures_.restart();
    } catch (const Failure& failure) {
        grab_.reset();
        say(std::string("skipping a picture: ") + failure.what());
    }
}

} // namespace ripple::qt
