/*
 * Saves frames as numbered BMP files in one folder. The constructor prepares the folder and, given
 * the identity of the source picture, looks for it among the names the frames would take, before
 * any frame is written. nameOf and indexOf are inverses built on the same digit count, so the
 * search and the writing agree on names. Each write call uses the next number, starting at 0.
 */
#include "exporter/BmpFolder.h"

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace ripple::exporter {

// The width of the number follows the last frame: 99 gives four digits, 12345 gives five.
BmpFolder::BmpFolder(std::filesystem::path folder, std::int64_t lastFrame, std::optional<FileIdentity> picture)
    : folder_(std::move(folder)), lastFrame_(lastFrame),
      digits_(std::max<std::size_t>(4, std::to_string(lastFrame).size())) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec || !std::filesystem::is_directory(folder_))
        throw Failure("--out: cannot create the directory " + folder_.string() +
                      (ec ? ": " + ec.message() : ": a file of that name exists"));
    if (picture) refuseToWriteOver(*picture);
}

// The folder may hold the picture under any other name: only the frames'
// names are written. Those already there are looked at once, which costs no
// more than writing them over does.
void BmpFolder::refuseToWriteOver(const FileIdentity& picture) const {
    std::error_code ec;
    for (std::filesystem::directory_iterator entry(folder_, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::filesystem::path path = entry->path();
        // The name is tested first, so other files are never identified. indexOf's result is
        // tested for presence, not value, so frame 0 counts too.
        if (indexOf(path.filename().string()) && identityOf(path) == picture)
            throw Failure("--out " + folder_.string() + ": " + path.string() +
                          " is the picture to read; name another folder");
    }
    // An error ends the loop just as the last entry does; only this check tells them apart.
    if (ec) throw Failure("--out: cannot read the directory " + folder_.string() + ": " + ec.message());
}

std::optional<std::int64_t> BmpFolder::indexOf(std::string_view name) const {
    constexpr std::string_view kStart = "frame-";
    constexpr std::string_view kEnd = ".bmp";
    if (name.size() != kStart.size() + digits_ + kEnd.size() || !name.starts_with(kStart) || !name.ends_with(kEnd))
        return std::nullopt;
    const std::string_view digits = name.substr(kStart.size(), digits_);
    std::int64_t index = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars accepts a leading minus and stops at the first non-digit, so "-001" and "12a4"
    // need their own tests. With a last frame of 99, "0042" gives 42 and "0100" gives nothing.
    if (error != std::errc{} || stop != digits.data() + digits.size() || digits.front() == '-' || index > lastFrame_)
        return std::nullopt;
    return index;
}

std::filesystem::path BmpFolder::nameOf(std::int64_t index) const {
    std::string number = std::to_string(index);
    // Pads 7 to "0007"; the min keeps the unsigned subtraction from wrapping when the number is
    // longer than digits_.
    number.insert(0, digits_ - std::min(digits_, number.size()), '0');
    return folder_ / ("frame-" + number + ".bmp");
}

void BmpFolder::write(const FramePixels& frame) {
    const std::filesystem::path path = nameOf(next_++);
    if (frame.indexed) {
        writeIndexedBmp(path, ByteGrid(const_cast<std::uint8_t*>(frame.bits), frame.pitch, frame.width, frame.height),
                        defaultPalette());
        return;
    }
    BmpPicture picture;
    picture.width = frame.width;
    picture.height = frame.height; // bottom-up
    picture.bitCount = 24;
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16. The
    // padding keeps the zeros assigned below.
    const std::size_t stride = (static_cast<std::size_t>(frame.width) * 3 + 3) / 4 * 4;
    picture.pixels.assign(stride * static_cast<std::size_t>(frame.height), 0);
    for (std::int32_t y = 0; y < frame.height; ++y) {
        // The file's first row is the picture's lowest, so y = 0 reads row height - 1. Bytes go
        // out blue first: 0x00112233 becomes 33 22 11.
        const auto* words = reinterpret_cast<const std::uint32_t*>(frame.row(frame.height - 1 - y));
        std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < frame.width; ++x) {
            *out++ = static_cast<std::uint8_t>(words[x]);
            *out++ = static_cast<std::uint8_t>(words[x] >> 8);
            *out++ = static_cast<std::uint8_t>(words[x] >> 16);
        }
    }
    writeBmp(path, picture);
}

} // namespace ripple::exporter
