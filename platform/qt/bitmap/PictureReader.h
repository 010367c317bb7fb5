#pragma once

// Reads a PNG, JPEG or GIF held in memory, once its structure is checked,
// with Qt's reader for its format, into the picture a viewer shows: a photo
// turned the way up its Exif orientation says, a GIF's first frame, and
// whatever the picture declares transparent composited over black.
// Whatever the reader or its library reports goes into the failure's
// message, never to the standard error.

#include "platform/qt/bitmap/PngStructure.h"

#include <QByteArray>
#include <QImage>

namespace ripple::qt {

// Each raises Failure whose message is the reason alone; the caller names the
// file. data holds the picture alone, without what followed it in the file.

// layout is what checkPngStructure found in data.
QImage readPng(const QByteArray& data, const PngLayout& layout);
QImage readJpeg(const QByteArray& data);
// The first frame is built from the first imagesInFirstFrame images.
QImage readGif(const QByteArray& data, std::size_t imagesInFirstFrame);

} // namespace ripple::qt
