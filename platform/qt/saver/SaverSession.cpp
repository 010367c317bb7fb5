#include "platform/qt/saver/SaverSession.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "platform/qt/saver/DesktopGrab.h"
#include "platform/qt/windows/TextRenderer.h"
#include "saver/ImageDirectory.h"
#include "saver/PictureFileName.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace ripple::qt {

namespace {

constexpr std::int32_t kBitsPerPixel = 8;
// Files of the image directory tried for one change before the next source.
constexpr int kDirectoryTries = 3;

void say(const std::string& line) { reportLine("ripple", line); }

} // namespace

SaverSession::SaverSession(HostWindow& host, SaverSettings settings)
    : host_(host), settings_(std::move(settings)), clock_(nullptr),
      screen_(host), rScreen_{0, 0, settings_.options.mode.width, settings_.options.mode.height},
      rBack_{0, 0, settings_.options.mode.width, settings_.options.mode.height},
      textY_(settings_.options.mode.height - 20), rippleUnit_([this] { rippleFailed(); }),
      random_(std::random_device{}()) {
    const auto [width, height] = settings_.options.mode;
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
    if (settings_.options.durationSeconds > 0 &&
        pictureAge_.hasExpired(std::int64_t{settings_.options.durationSeconds} * 1000))
        changePicture();
    if (grab_ != nullptr) takeGrabbedPicture();
    // As in a session, a failed step abandons the rest of this frame and the
    // next starts afresh (a readout sample that found no time gone by, say);
    // only the ripple's own failure path ends the session.
    stepFrame(rippleUnit_, backdrop_, rScreen_, *this);
}

void SaverSession::copyBackdrop(const SurfacePtr& backdrop) { back_->BltFast(0, 0, backdrop, rBack_, DDBLTFAST_WAIT); }

void SaverSession::drawReadout() {
    if (settings_.options.showFrameRate)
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
    std::shared_ptr<MemorySurface> picture = nextPicture();
    pictureAge_.start();
    if (picture == nullptr && grab_ == nullptr) return; // the one shown stays
    if (picture != nullptr) show(std::move(picture));
    ++changes_;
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
        const auto [width, height] = settings_.options.mode;
        show(pictureSurface(*desktop, "the desktop", width, height, kBitsPerPixel));
        // The desktop shows for a whole duration from now.
        pictureAge_.start();
    } catch (const Failure& failure) {
        grab_.reset();
        say(std::string("skipping a picture: ") + failure.what());
    }
}

std::shared_ptr<MemorySurface> SaverSession::nextPicture() {
    for (const saver::PictureSource source :
         saver::pictureSources(settings_.preferences, settings_.options, changes_)) {
        if (source == saver::PictureSource::Desktop) {
            // The program that paints the desktop may take its time: the
            // next source's picture shows until the desktop's takes over.
            startGrab();
            continue;
        }
        try {
            if (std::shared_ptr<MemorySurface> picture = load(source)) return picture;
        } catch (const Failure& failure) {
            say(std::string("skipping a picture: ") + failure.what());
        }
    }
    if (backdrop_ != nullptr) return nullptr;
    say("no picture can be shown; showing a plain one");
    return plainPicture();
}

std::shared_ptr<MemorySurface> SaverSession::load(saver::PictureSource source) {
    const auto [width, height] = settings_.options.mode;
    switch (source) {
    case saver::PictureSource::Desktop: return nullptr; // see startGrab()
    case saver::PictureSource::ImageDirectory: return randomDirectoryPicture();
    case saver::PictureSource::PictureFile:
        // Asked again at each change: the file may come or go meanwhile.
        return loadBitmapSurface(saver::pictureFileToOpen(*settings_.options.pictureFile), width, height,
                                 kBitsPerPixel);
    case saver::PictureSource::Fallback:
        return loadBitmapSurface(settings_.fallbackPicture(), width, height, kBitsPerPixel);
    }
    return nullptr;
}

std::shared_ptr<MemorySurface> SaverSession::randomDirectoryPicture() {
    const std::string& directory = settings_.preferences.imageDirectory;
    std::vector<std::string> files = saver::picturesUnder(directory);
    if (files.empty()) throw Failure("there are no pictures in " + directory);
    const auto [width, height] = settings_.options.mode;
    for (int tries = 0; tries < kDirectoryTries && !files.empty(); ++tries) {
        std::uniform_int_distribution<std::size_t> pick(0, files.size() - 1);
        const std::size_t i = pick(random_);
        try {
            return loadBitmapSurface(files[i], width, height, kBitsPerPixel);
        } catch (const Failure& failure) {
            say(std::string("skipping a picture: ") + failure.what());
            files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return nullptr; // each file tried has been said
}

std::shared_ptr<MemorySurface> SaverSession::plainPicture() const {
    // Squares of two greys: the ripple still shows over them.
    const auto [width, height] = settings_.options.mode;
    const std::uint8_t dark = nearestPaletteIndex({96, 96, 96});
    const std::uint8_t light = nearestPaletteIndex({160, 160, 160});
    auto picture = std::make_shared<MemorySurface>(width, height, kBitsPerPixel);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture->bits()[y * picture->pitch() + x] = ((x / 32 + y / 32) % 2 == 0) ? dark : light;
    return picture;
}

} // namespace ripple::qt
