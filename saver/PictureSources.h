#pragma once

// Where the next picture comes from, in the order to try: the user's
// preferences first (a grab of the desktop, a random file of the image
// directory; with both on, each change takes the other one first), then the
// picture the command line names, and last the picture that is always there.
// A source that gives no usable picture is skipped for the next one.

#include "saver/SaverOptions.h"
#include "saver/SaverPreferences.h"

#include <cstdint>
#include <vector>

namespace ripple::saver {

enum class PictureSource { Desktop, ImageDirectory, PictureFile, Fallback };

// change counts the pictures shown so far (0 for the first).
std::vector<PictureSource> pictureSources(const SaverPreferences& preferences, const SaverOptions& options,
                                          std::uint64_t change);

} // namespace ripple::saver
