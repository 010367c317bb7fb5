#pragma once

// Reads a picture file held in memory with Qt's reader for its format, into
// the picture a viewer shows: a photo turned the way up its Exif orientation
// says, and whatever the picture declares transparent composited over black.
// Whatever the reader or its library reports goes into the failure's
// message, never to the standard error.

#include <QByteArray>
#include <QImage>

namespace ripple::qt {

// format is Qt's name for it: "png", "jpeg", "gif" or "bmp". A PNG is
// checked structurally first. Raises Failure whose message is the reason
// alone; the caller names the file.
QImage readPicture(const QByteArray& data, const char* format);

} // namespace ripple::qt
