#pragma once

// Turns the bytes of a picture file into a QImage, refusing anything that is
// not whole and sound. A BMP (every common variant) is checked structurally
// and decoded from its checked layout; a PNG, JPEG or GIF is walked block by
// block first and goes to Qt's reader without whatever follows its end.

#include "platform/qt/bitmap/BmpDecode.h"

#include <QImage>

#include <cstdint>
#include <span>

namespace ripple::qt {

// Raises Failure whose message is the reason alone; the caller names the file.
// passed is told of the bytes a decoder has left behind for good, as
// decodeBmp() tells it.
QImage decodePicture(std::span<const std::uint8_t> bytes, const BytesPassed& passed = {});

} // namespace ripple::qt
