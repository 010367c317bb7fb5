#include "tools/BmpWriter.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ripple::tools {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

std::string describeErrno(const std::filesystem::path& path, const char* what) {
    return path.string() + ": " + what + ": " + std::strerror(errno);
}

// Writes bytes to a fresh file at temp; returns an error text, empty on success.
std::string writeWholeFile(const std::filesystem::path& temp, const std::filesystem::path& shownAs,
                           const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) return describeErrno(shownAs, "cannot create the temporary file");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const std::string writeError = written ? "" : describeErrno(shownAs, "cannot write");
    const bool closed = std::fclose(file) == 0;
    if (!writeError.empty()) return writeError;
    if (!closed) return describeErrno(shownAs, "cannot write");
    return {};
}

} // namespace

std::uint64_t bmpRowStride(std::int32_t width) { return (static_cast<std::uint64_t>(width) + 3) / 4 * 4; }

std::vector<std::uint8_t> encodeIndexedBmp(const ByteGrid& pixels, const Palette& palette) {
    const std::int32_t width = pixels.width();
    const std::int32_t height = pixels.height();
    if (pixels.empty() || width < 1 || height < 1)
        throw Failure("BMP: cannot encode an empty picture (" + std::to_string(width) + "x" + std::to_string(height) +
                      ")");
    const std::uint64_t stride = bmpRowStride(width);
    const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(height);
    const std::uint64_t fileSize = kBmpPixelOffset + imageSize;
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        throw Failure("BMP: a " + std::to_string(width) + "x" + std::to_string(height) +
                      " picture is too large for the format");

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(fileSize));
    // File header.
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(fileSize));
    put32(out, 0); // two reserved words
    put32(out, kBmpPixelOffset);
    // Information header; a positive height means the rows are stored bottom-up.
    put32(out, kBmpInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1); // planes
    put16(out, 8); // bits per pixel
    put32(out, 0); // uncompressed
    put32(out, static_cast<std::uint32_t>(imageSize));
    put32(out, 2835); // 72 dots per inch, in dots per metre
    put32(out, 2835);
    put32(out, 256); // colours used
    put32(out, 0);   // all colours important
    // Colour table: blue, green, red, reserved.
    for (const Colour& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // Rows, last row first, each padded with zeros.
    const std::size_t padding = static_cast<std::size_t>(stride) - static_cast<std::size_t>(width);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels.row(y);
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), padding, std::uint8_t{0});
    }
    return out;
}

void writeIndexedBmp(const std::filesystem::path& path, const ByteGrid& pixels, const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encodeIndexedBmp(pixels, palette);
    } catch (const Failure& failure) {
        throw Failure(path.string() + ": " + failure.what());
    }
    // Hidden, beside the target (a rename never crosses file systems), and
    // unique per process so that two writers never share one.
    std::filesystem::path temp = path;
    temp.replace_filename("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()));

    std::string error = writeWholeFile(temp, path, bytes);
    if (error.empty()) {
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        if (!ec) return;
        error = path.string() + ": cannot replace the file: " + ec.message();
    }
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw Failure(error);
}

} // namespace ripple::tools
