#include "app/background/BackgroundPictures.h"

#include "animation/PictureChoice.h"

#include <optional>

namespace ripple {

qt::SaverSettings backgroundPictures(const saver::BackgroundOptions& options,
                                     const std::filesystem::path& programDirectory) {
    qt::SaverSettings settings;
    settings.options = saver::sessionOptionsFor(options);
    settings.preferences = saver::sessionPreferencesFor(options);
    // Looked for again at every change: the user's picture may come or go.
    settings.fallbackPicture = [directory = programDirectory.string()] {
        return choosePicture(std::nullopt, PictureEnvironment::ofThisProcess(directory)).path;
    };
    return settings;
}

} // namespace ripple
