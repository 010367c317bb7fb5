#pragma once

// Decodes a BMP file into a QImage from its checked layout: the rows are read
// here, not by Qt's reader, so that every pixel comes from what the structure
// check has seen and no decoder fills in what a file leaves out.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace ripple::qt {

// 1, 4 and 8 bits a pixel and run-length encoded files become
// Format_Indexed8 with the file's colour table (pixels a run-length stream
// skips are entry 0); 16, 24 and 32 bits become Format_RGB32, composited over
// black when the bit fields declare an alpha channel. Raises Failure whose
// message is the reason alone.
//
// The rows are read once, in the order the file stores them, and passed is
// told along the way of offsets below which no byte of file is read again,
// so that whoever holds the file's bytes can let them go while the picture
// fills (a file of the largest size allowed is as large as its picture).
using BytesPassed = std::function<void(std::size_t offset)>;
QImage decodeBmp(std::span<const std::uint8_t> file, const BytesPassed& passed = {});

} // namespace ripple::qt
