/*
 * Loads an 8-bit uncompressed BMP into a new surface, copying palette indices unchanged. The
 * headers are read first and checked against each other, the requested size and the real file
 * size; the surface is made only when all of that agrees. Rows are then read one by one into their
 * place, top row first in memory whichever way the file stores them. Each failure leaves by an
 * exception that starts with the path.
 */
#include "tools/RawBmpReader.h"

#include "platform/Failure.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace ripple::tools {

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint64_t kMinInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;

// Builds the value from single bytes, lowest first as BMP stores them, so the result does not
// depend on the machine's byte order or on alignment.
std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void fail(const std::string& path, const std::string& why) { throw Failure(path + ": " + why); }

} // namespace

std::shared_ptr<MemorySurface> readRawBmpSurface(const std::string& path, std::int32_t width, std::int32_t height) {
    std::error_code ec;
    // On some systems a directory opens as a stream and fails only when read, so it is caught here
    // with a clearer message. A missing path passes this test and fails at the open.
    if (std::filesystem::is_directory(path, ec)) fail(path, "is a directory, not a picture");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, std::string("cannot open: ") + std::strerror(errno));
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) fail(path, "cannot read its size: " + ec.message());

    std::array<std::uint8_t, kFileHeaderSize + kMinInfoHeaderSize> header{};
    if (fileSize < header.size() || !in.read(reinterpret_cast<char*>(header.data()), header.size()))
        fail(path, "not a BMP file (too short for its headers)");
    if (header[0] != 'B' || header[1] != 'M') fail(path, "not a BMP file (no BM signature)");

    // Offsets are widened to 64 bits so that the sums below cannot wrap when a header holds values
    // near the 32-bit limit.
    const std::uint64_t pixelOffset = read32(&header[10]);
    const std::uint64_t infoSize = read32(&header[14]);
    const auto fileWidth = static_cast<std::int32_t>(read32(&header[18]));
    const auto fileHeight = static_cast<std::int32_t>(read32(&header[22]));
    const std::uint16_t planes = read16(&header[26]);
    const std::uint16_t bitCount = read16(&header[28]);
    const std::uint32_t compression = read32(&header[30]);
    const std::uint32_t coloursUsed = read32(&header[46]);

    if (infoSize < kMinInfoHeaderSize)
        fail(path, "unsupported BMP header of " + std::to_string(infoSize) + " bytes (40 or more needed)");
    if (kFileHeaderSize + infoSize > fileSize) fail(path, "truncated BMP (the header runs past the end of the file)");
    if (planes != 1) fail(path, "malformed BMP (" + std::to_string(planes) + " planes, 1 expected)");
    if (bitCount != 8)
        fail(path, "only 8-bit BMP pictures are accepted for now; this one has " + std::to_string(bitCount) +
                       " bits per pixel");
    if (compression != kUncompressed)
        fail(path, "only uncompressed BMP pictures are accepted for now; this one uses compression " +
                       std::to_string(compression));
    // A negative height stores the rows top-down.
    const bool topDown = fileHeight < 0;
    // Widened before the sign changes, since the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    const std::int64_t rows = topDown ? -std::int64_t{fileHeight} : std::int64_t{fileHeight};
    if (fileWidth != width || rows != height)
        fail(path, "the picture is " + std::to_string(fileWidth) + "x" + std::to_string(rows) + ", not " +
                       std::to_string(width) + "x" + std::to_string(height));
    if (coloursUsed > 256) fail(path, "malformed BMP (" + std::to_string(coloursUsed) + " colours for 8 bits)");
    // A count of zero stands for the full 256 entries. With a 40-byte information header the table
    // then ends at 14 + 40 + 1024 = 1078; a gap before the pixels is accepted.
    const std::uint64_t colourTableEnd =
        kFileHeaderSize + infoSize + 4 * std::uint64_t{coloursUsed ? coloursUsed : 256};
    if (pixelOffset < colourTableEnd)
        fail(path, "malformed BMP (the pixels start at byte " + std::to_string(pixelOffset) +
                       ", inside the headers and colour table)");
    // Stored rows are padded to four bytes: a width of 641 takes 644. The padding of the last row
    // must be present too.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    const std::uint64_t pixelEnd = pixelOffset + stride * static_cast<std::uint64_t>(height);
    if (pixelEnd > fileSize)
        fail(path, "truncated BMP (" + std::to_string(fileSize) + " bytes, the pixels need " +
                       std::to_string(pixelEnd) + ")");

    // Only now, with the size known to match, is the surface made.
    auto surface = std::make_shared<MemorySurface>(width, height, 8);
    const auto rowBytes = static_cast<std::streamsize>(width);
    for (std::int32_t stored = 0; stored < height; ++stored) {
        // In a bottom-up file of 480 rows, stored row 0 goes to y 479. Seeking for each row skips
        // the file's padding, and the surface's own pitch places the row in memory.
        const std::int32_t y = topDown ? stored : height - 1 - stored;
        char* row = reinterpret_cast<char*>(surface->bits() + y * surface->pitch());
        in.seekg(static_cast<std::streamoff>(pixelOffset + stride * static_cast<std::uint64_t>(stored)));
        if (!in.read(row, rowBytes)) fail(path, "truncated BMP (the file ended while reading its pixels)");
    }
    return surface;
}

} // namespace ripple::tools
