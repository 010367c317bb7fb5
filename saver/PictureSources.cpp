/*
 * Lists the sources to try for one change of picture. Fallback always closes the list, so it is
 * never empty.
 */
#include "saver/PictureSources.h"

#include <utility>

namespace ripple::saver {

std::vector<PictureSource> pictureSources(const SaverPreferences& preferences, const SaverOptions& options,
                                          std::uint64_t change) {
    std::vector<PictureSource> sources;
    if (preferences.grabDesktopImages) sources.push_back(PictureSource::Desktop);
    if (preferences.chooseRandomImages && !preferences.imageDirectory.empty())
        sources.push_back(PictureSource::ImageDirectory);
    // Only the two preference sources are in the list yet, so size 2 means both are on. Change 0
    // tries the desktop first, change 1 the image directory.
    if (sources.size() == 2 && change % 2 == 1) std::swap(sources[0], sources[1]);
    if (options.pictureFile) sources.push_back(PictureSource::PictureFile);
    sources.push_back(PictureSource::Fallback);
    return sources;
}

} // namespace ripple::saver
