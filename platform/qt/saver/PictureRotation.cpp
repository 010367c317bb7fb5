/*
 * Decides when a new picture is due and finds one. next() walks the sources listed for the current
 * change count; a Failure while loading becomes a reported line and the walk goes on, so the
 * caller gets a picture, or null when the shown one should stay. The caller drives the rest:
 * restart() begins a new duration after a try, and changed() moves the count on once a change has
 * been made.
 */
#include "platform/qt/saver/PictureRotation.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "saver/ImageDirectory.h"
#include "saver/PictureFileName.h"

namespace ripple::qt {

namespace {

constexpr std::int32_t kBitsPerPixel = 8;
// Files of the image directory tried for one change before the next source.
constexpr int kDirectoryTries = 3;

void skipping(const Failure& failure) { reportLine("ripple", std::string("skipping a picture: ") + failure.what()); }

} // namespace

PictureRotation::PictureRotation(SaverSettings settings)
    : settings_(std::move(settings)), random_(std::random_device{}()) {
    // due() needs a started timer; until the first restart() the age counts from here.
    age_.start();
}

bool PictureRotation::due() const {
    // A duration of 0 would otherwise expire almost at once. The seconds are widened to 64 bits
    // before the multiplication: 30 becomes 30000 ms.
    return settings_.options.durationSeconds > 0 &&
           age_.hasExpired(std::int64_t{settings_.options.durationSeconds} * 1000);
}

std::shared_ptr<MemorySurface> PictureRotation::next(bool somethingShown, const std::function<void()>& grabDesktop) {
    for (const saver::PictureSource source :
         saver::pictureSources(settings_.preferences, settings_.options, changes_)) {
        if (source == saver::PictureSource::Desktop) {
            // The program that paints the desktop may take its time: the
            // next source's picture shows until the desktop's takes over.
            if (grabDesktop) grabDesktop();
            continue;
        }
        try {
            // A null picture falls through to the next source without a line here, as the
            // directory's failed files have been reported one by one.
            if (std::shared_ptr<MemorySurface> picture = load(source)) return picture;
        } catch (const Failure& failure) {
            skipping(failure);
        }
    }
    if (somethingShown) return nullptr;
    reportLine("ripple", "no picture can be shown; showing a plain one");
    return plainPicture();
}

std::shared_ptr<MemorySurface> PictureRotation::load(saver::PictureSource source) {
    const auto [width, height] = settings_.options.mode;
    switch (source) {
    case saver::PictureSource::Desktop: return nullptr; // the caller's to grab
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

// The directory is listed afresh at each call, so files added or removed since the last change are
// taken into account. An empty listing throws, which gives next() a reason to report.
std::shared_ptr<MemorySurface> PictureRotation::randomDirectoryPicture() {
    const std::string& directory = settings_.preferences.imageDirectory;
    std::vector<std::string> files = saver::picturesUnder(directory);
    if (files.empty()) throw Failure("there are no pictures in " + directory);
    const auto [width, height] = settings_.options.mode;
    for (int tries = 0; tries < kDirectoryTries && !files.empty(); ++tries) {
        // Built anew each round because the list shrinks; the loop's check for an empty list keeps
        // size() - 1 from wrapping round.
        std::uniform_int_distribution<std::size_t> pick(0, files.size() - 1);
        const std::size_t i = pick(random_);
        try {
            return loadBitmapSurface(files[i], width, height, kBitsPerPixel);
        } catch (const Failure& failure) {
            skipping(failure);
            // A failed entry cannot be drawn again: two bad files end the loop after two tries,
            // ten bad ones after kDirectoryTries.
            files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return nullptr; // each file tried has been said
}

std::shared_ptr<MemorySurface> PictureRotation::plainPicture() const {
    // Squares of two greys: the ripple still shows over them.
    const auto [width, height] = settings_.options.mode;
    // At 8 bits a pixel the surface holds palette indices, so each grey is looked up once, before
    // the loops.
    const std::uint8_t dark = nearestPaletteIndex({96, 96, 96});
    const std::uint8_t light = nearestPaletteIndex({160, 160, 160});
    auto picture = std::make_shared<MemorySurface>(width, height, kBitsPerPixel);
    // The squares are 32 pixels wide: x 40, y 10 gives 1 + 0, odd, so light; x 40, y 40 gives 1 +
    // 1, even, so dark. Rows are pitch() bytes apart.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture->bits()[y * picture->pitch() + x] = ((x / 32 + y / 32) % 2 == 0) ? dark : light;
    return picture;
}

} // namespace ripple::qt
