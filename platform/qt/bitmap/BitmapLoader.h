#pragma once

// Loads a picture file into a system-memory surface of the display's format.

#include "platform/MemorySurface.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace ripple::qt {

// Decodes path (any common bitmap variant) into the picture a viewer shows
// (a photo turned by its Exif orientation, a GIF's first frame, whatever is
// transparent over black), fits it to width x height with a smooth filter
// and converts it to bitsPerPixel (8: the default palette with error
// diffusion, except that a picture already in the default palette and of
// that size keeps its bytes; 16: RGB565; 32: XRGB8888). A missing,
// unreadable, truncated or malformed file, or one too large, is a Failure whose
// message names the file and the reason.
std::shared_ptr<MemorySurface> loadBitmapSurface(const std::string& path, std::int32_t width, std::int32_t height,
                                                 std::int32_t bitsPerPixel);

// Opens path as loadBitmapSurface does and reads nothing: a Failure as
// above when the picture could not even be opened (missing, unreadable, no
// file, too large), for a command line that names it.
void checkPictureOpens(const std::string& path);

// A picture that is already in memory (a grab of the screen, say), fitted
// and converted as a file's is; name labels its failures.
std::shared_ptr<MemorySurface> pictureSurface(const QImage& picture, const std::string& name, std::int32_t width,
                                              std::int32_t height, std::int32_t bitsPerPixel);

} // namespace ripple::qt
