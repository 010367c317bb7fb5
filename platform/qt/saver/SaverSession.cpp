#include "platform/qt/saver/SaverSession.h"

#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "platform/qt/saver/DesktopGrab.h"
#include "platform/qt/windows/TextRenderer.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace ripple::qt {

namespace {

constexpr std::int32_t kBitsPerPixel = 8;

void say(const std::string& line) { reportLine("ripple", line); }

} // namespace

SaverSession::SaverSession(HostWindow& host, SaverSettings settings)
    : host_(host), pictures_(std::move(settings)), options_(pictures_.settings().options), clock_(nullptr),
      screen_(host), rScreen_{0, 0, options_.mode.width, options_.mode.height}, rBack_{0, 0, options_.mode.width,
                                                                                       options_.mode.height},
      textY_(options_.mode.height - 20), rippleUnit_([this] { rippleFailed(); }) {
    const auto [width, height] = options_.mode;
    front_ = std::make_shared<MemorySurface>(width, height, kBitsPerPixel, DDSCAPS_SYSTEMMEMORY);
    back_ = std::make_shared<MemorySurface>(width, height, kBitsPerPixel, DDSCAPS_SYSTEMMEMORY);
    back_->SetFontTransparency(true);
    back_->SetForeColor(kWhite);
    changePicture();
}

SaverSession::~SaverSession() = default;

std::string SaverSession::run() {
    running_ = true;
    while (running_ && !host_.isGone()) {
        frame();
        clock_.pumpEvents();
    }
    return failure_;
}

void SaverSession::frame() {
    if (pictures_.due()) changePicture();
    if (grab_ != nullptr) takeGrabbedPicture();
    // As in a session, a failed step abandons the rest of this frame and the
    // next starts afresh (a readout sample that found no time gone by, say);
    // only the ripple's own failure path ends the session.
    stepFrame(rippleUnit_, backdrop_, rScreen_, *this);
}

void SaverSession::copyBackdrop(const SurfacePtr& backdrop) { back_->BltFast(0, 0, backdrop, rBack_, DDBLTFAST_WAIT); }

void SaverSession::drawReadout() {
    if (options_.showFrameRate)
        TextRenderer::instance().draw(*back_, 10, textY_, readout_.Update(clock_), back_->foreColor(), true);
}

void SaverSession::flip() { screen_.flip(front_, *back_); }

void SaverSession::rippleFailed() {
    // Inside the ripple unit's failure path: the failure being handled is
    // the reason.
    failure_ = "the ripple stopped";
    try {
        if (std::current_exception()) std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        failure_ += std::string(": ") + e.what();
    }
    running_ = false;
}

void SaverSession::changePicture() {
    std::shared_ptr<MemorySurface> picture = pictures_.next(backdrop_ != nullptr, [this] { startGrab(); });
    pictures_.restart();
    if (picture == nullptr && grab_ == nullptr) return; // the one shown stays
    if (picture != nullptr) show(std::move(picture));
    pictures_.changed();
}

void SaverSession::show(std::shared_ptr<MemorySurface> picture) {
    SurfacePtr backdrop = std::move(picture);
    float frequency = 0.3f;
    rippleUnit_.InitWave(frequency, backdrop, rScreen_);
    backdrop_ = std::move(backdrop);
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
