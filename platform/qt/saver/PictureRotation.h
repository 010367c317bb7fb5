#pragma once

// The pictures a ripple session in the background goes through: every
// --duration seconds the next picture comes from the sources the user's
// preferences and the command line give (saver::pictureSources): the file
// named, a random picture of the image directory, the desktop, or the
// fallback. A source that cannot be used is said in one line on stderr and
// the next is tried; when none can, the picture shown stays, and with none
// shown yet a plain picture is made. The desktop is not this class's to
// grab: whoever can grab it is told when it comes up.

#include "platform/MemorySurface.h"
#include "saver/PictureSources.h"
#include "saver/SaverOptions.h"
#include "saver/SaverPreferences.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace ripple::qt {

struct SaverSettings {
    saver::SaverOptions options;
    saver::SaverPreferences preferences;
    // The picture that is always there: the user's own or the packaged one.
    std::function<std::string()> fallbackPicture;
};

class PictureRotation {
public:
    explicit PictureRotation(SaverSettings settings);

    const SaverSettings& settings() const { return settings_; }

    // The picture shown has been shown for its --duration (never with a
    // duration of 0).
    bool due() const;
    // The picture shown starts its duration now.
    void restart() { age_.start(); }
    // A change was made: the next one asks the sources of the next change.
    void changed() { ++changes_; }

    // The first source that gives a picture, at the mode's size, 8 bits a
    // pixel; grabDesktop called for the desktop's turn. Null when none gives
    // one and somethingShown; otherwise a plain picture then.
    std::shared_ptr<MemorySurface> next(bool somethingShown, const std::function<void()>& grabDesktop);

private:
    // The source's picture; null, or a failure, when it gives none.
    std::shared_ptr<MemorySurface> load(saver::PictureSource source);
    // A few files of the image directory tried at random; null when none of
    // them could be used, each said on stderr.
    std::shared_ptr<MemorySurface> randomDirectoryPicture();
    std::shared_ptr<MemorySurface> plainPicture() const;

    SaverSettings settings_;
    QElapsedTimer age_;
    std::uint64_t changes_ = 0;
    std::mt19937 random_;
};

} // namespace ripple::qt
