#pragma once

// The orientation an Exif structure records, as a camera writes it: which
// way up the stored picture is to be shown. Qt's JPEG reader applies a
// JPEG's own; a PNG's Exif chunk holds the same structure, and it is applied
// here the same way.

#include <QImage>

#include <cstdint>
#include <span>

namespace ripple::qt {

// tiff: an Exif structure from its TIFF header on. The orientation tag of
// its first directory, 1 to 8; 1 (as stored) when it has none, or when the
// structure or the tag's value is malformed.
int exifOrientation(std::span<const std::uint8_t> tiff);

// The picture shown the way up orientation (1 to 8) says.
QImage orientedByExif(const QImage& stored, int orientation);

} // namespace ripple::qt
