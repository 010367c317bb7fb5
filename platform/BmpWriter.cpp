#include "platform/BmpWriter.h"

#include "platform/Failure.h"
#include "platform/LittleEndian.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ripple {

namespace {

constexpr std::uint32_t kDotsPerMetre = 2835; // 72 dots an inch

void requireFits(std::int64_t width, std::int64_t height, std::uint64_t fileBytes) {
    if (fileBytes > std::numeric_limits<std::uint32_t>::max())
        throw Failure("BMP: a " + std::to_string(width) + "x" + std::to_string(height) +
                      " picture is too large for the format");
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

std::vector<std::uint8_t> encodeBmp(const BmpPicture& picture) {
    if (!knownBmpHeaderSize(picture.headerSize))
        throw Failure("BMP: unsupported header size " + std::to_string(picture.headerSize));
    const bool core = picture.headerSize == kBmpCoreHeaderSize;
    const bool masksAfterHeader = picture.headerSize == kBmpInfoHeaderSize && picture.compression == kBmpBitfields;
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t pixelOffset =
        kBmpFileHeaderSize + picture.headerSize + (masksAfterHeader ? 12 : 0) + picture.palette.size() * entryBytes;
    const std::uint64_t fileBytes = pixelOffset + picture.pixels.size();
    requireFits(picture.width, picture.height, fileBytes);

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(fileBytes));
    out.push_back('B');
    out.push_back('M');
    appendLe32(out, static_cast<std::uint32_t>(fileBytes));
    appendLe32(out, 0); // two reserved words
    appendLe32(out, static_cast<std::uint32_t>(pixelOffset));
    appendLe32(out, picture.headerSize);
    if (core) {
        appendLe16(out, static_cast<std::uint16_t>(picture.width));
        appendLe16(out, static_cast<std::uint16_t>(picture.height));
        appendLe16(out, 1); // planes
        appendLe16(out, picture.bitCount);
    } else {
        appendLe32(out, static_cast<std::uint32_t>(picture.width));
        appendLe32(out, static_cast<std::uint32_t>(picture.height));
        appendLe16(out, 1); // planes
        appendLe16(out, picture.bitCount);
    }
    if (picture.headerSize >= kBmpInfoHeaderSize) {
        appendLe32(out, picture.compression);
        appendLe32(out, static_cast<std::uint32_t>(picture.pixels.size()));
        appendLe32(out, kDotsPerMetre);
        appendLe32(out, kDotsPerMetre);
        appendLe32(out, static_cast<std::uint32_t>(picture.palette.size()));
        appendLe32(out, 0); // all colours important
        if (picture.headerSize > kBmpInfoHeaderSize && picture.headerSize != kBmpOs2HeaderSize)
            for (const std::uint32_t mask : picture.masks) appendLe32(out, mask);
        if (picture.headerSize >= kBmpAlphaHeaderSize && picture.headerSize != kBmpOs2HeaderSize)
            appendLe32(out, picture.alphaMask);
        // The rest of the larger headers (colour space, gamma, profile) stays zero.
        out.resize(kBmpFileHeaderSize + picture.headerSize, 0);
        if (masksAfterHeader)
            for (const std::uint32_t mask : picture.masks) appendLe32(out, mask);
    }
    for (const Colour& c : picture.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        if (!core) out.push_back(0);
    }
    out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
    return out;
}

std::uint64_t bmpRowStride(std::int32_t width) { return (static_cast<std::uint64_t>(width) + 3) / 4 * 4; }

std::vector<std::uint8_t> encodeIndexedBmp(const ByteGrid& pixels, const Palette& palette) {
    const std::int32_t width = pixels.width();
    const std::int32_t height = pixels.height();
    if (pixels.empty() || width < 1 || height < 1)
        throw Failure("BMP: cannot encode an empty picture (" + std::to_string(width) + "x" + std::to_string(height) +
                      ")");
    const std::uint64_t stride = bmpRowStride(width);
    requireFits(width, height, kBmpPixelOffset + stride * static_cast<std::uint64_t>(height));

    BmpPicture picture;
    picture.width = width;
    picture.height = height; // bottom-up
    picture.bitCount = 8;
    picture.palette.assign(palette.begin(), palette.end());
    picture.pixels.reserve(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    const std::size_t padding = static_cast<std::size_t>(stride) - static_cast<std::size_t>(width);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels.row(y);
        picture.pixels.insert(picture.pixels.end(), row, row + width);
        picture.pixels.insert(picture.pixels.end(), padding, std::uint8_t{0});
    }
    return encodeBmp(picture);
}

namespace {

void writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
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

template <typename Encode>
void writeEncoded(const std::filesystem::path& path, Encode encode) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encode();
    } catch (const Failure& failure) {
        throw Failure(path.string() + ": " + failure.what());
    }
    writeFileAtomically(path, bytes);
}

} // namespace

void writeIndexedBmp(const std::filesystem::path& path, const ByteGrid& pixels, const Palette& palette) {
    writeEncoded(path, [&] { return encodeIndexedBmp(pixels, palette); });
}

void writeBmp(const std::filesystem::path& path, const BmpPicture& picture) {
    writeEncoded(path, [&] { return encodeBmp(picture); });
}

} // namespace ripple
