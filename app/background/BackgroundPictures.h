#pragma once

// The pictures of the wallpaper and the screen saver on every output, as
// the X11 screen saver chooses its own: the picture named, else the
// folder's, else the user's own picture or the packaged one beside the
// program.

#include "platform/qt/saver/PictureRotation.h"
#include "saver/BackgroundOptions.h"

#include <filesystem>

namespace ripple {

qt::SaverSettings backgroundPictures(const saver::BackgroundOptions& options,
                                     const std::filesystem::path& programDirectory);

} // namespace ripple
