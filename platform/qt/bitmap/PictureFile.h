#pragma once

// Reads a picture file whole, safely against whatever the path names: the
// file is opened first, without blocking, and only the opened file is judged
// (a regular file, not too large), so a path swapped for a FIFO or a device
// between a check and the open cannot hang the program or feed it endlessly.

#include <cstdint>
#include <string>
#include <vector>

namespace ripple::qt {

// The bytes of path. Raises Failure "<path>: <reason>" when the path names
// nothing, something other than a regular file, or a file larger than
// maxBytes, or when reading fails. Only as much memory as the file holds is
// taken; running out of it is a Failure too.
std::vector<std::uint8_t> readPictureFile(const std::string& path, std::int64_t maxBytes);

} // namespace ripple::qt
