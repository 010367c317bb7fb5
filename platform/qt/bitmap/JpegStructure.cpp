#include "platform/qt/bitmap/JpegStructure.h"

#include "platform/BigEndian.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/qt/bitmap/CopyOnFirstChange.h"
#include "platform/qt/bitmap/PictureSizeCheck.h"
#include "platform/qt/bitmap/StructureFailure.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ripple::qt {

namespace {

constexpr std::uint8_t kSoi = 0xd8;
constexpr std::uint8_t kEoi = 0xd9;
constexpr std::uint8_t kSos = 0xda;
constexpr std::uint8_t kCom = 0xfe;
// Application segments: JFIF's, Exif's, ICC profiles', Adobe's, the last.
constexpr std::uint8_t kApp0 = 0xe0;
constexpr std::uint8_t kApp1 = 0xe1;
constexpr std::uint8_t kApp2 = 0xe2;
constexpr std::uint8_t kApp14 = 0xee;
constexpr std::uint8_t kApp15 = 0xef;
constexpr std::uint8_t kTem = 0x01;

constexpr std::uint8_t kLastCoefficient = 63;
// A JFIF segment's revision follows its name: major, minor.
constexpr std::size_t kJfifMajor = 5;
constexpr std::size_t kJfifRevisionEnd = 7;
constexpr std::uint8_t kJfifLaterMajor = 2;

// Three parameters a component in the frame header, two in a scan header.
constexpr std::size_t kFrameComponentBytes = 3;
constexpr std::size_t kScanComponentBytes = 2;
constexpr std::size_t kMaxScanComponents = 4;
// An ICC profile is split into numbered segments, at most 255 of them.
constexpr int kMaxIccSegments = 255;

// Start-of-frame markers: 0xc0 to 0xcf but for 0xc4 (Huffman tables), 0xc8
// (reserved) and 0xcc (arithmetic conditioning).
bool isFrame(std::uint8_t m) { return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc; }
bool isProgressive(std::uint8_t m) { return m == 0xc2 || m == 0xc6 || m == 0xca || m == 0xce; }
// Meant for start-of-frame markers only: those below 0xc8 are Huffman-coded, those above it
// arithmetic-coded.
bool isHuffmanCoded(std::uint8_t m) { return m < 0xc8; }
bool isRestart(std::uint8_t m) { return m >= 0xd0 && m <= 0xd7; }

std::string hex(std::uint8_t v) {
    constexpr std::string_view digits = "0123456789abcdef";
    return std::string("0x") + digits[v >> 4] + digits[v & 15];
}

[[noreturn]] void damaged(const std::string& what) { failDamaged("JPEG", what); }

bool startsWith(std::span<const std::uint8_t> body, std::string_view tag) {
    return body.size() >= tag.size() && std::memcmp(body.data(), tag.data(), tag.size()) == 0;
}

class Walker {
public:
    explicit Walker(std::span<const std::uint8_t> file) : file_(file) {}

    JpegLayout walk() {
        pos_ = 2; // past the start-of-image marker
        for (;;) {
            const std::size_t start = pos_;
            const std::uint8_t marker = nextMarker();
            if (marker == kEoi) return finish();
            if (marker == kTem || isRestart(marker)) continue; // markers without a segment
            if (marker == 0 || marker == kSoi) damaged("marker " + hex(marker) + " at byte " + decimal(pos_ - 1));
            const std::span<const std::uint8_t> body = segment(start);
            if (isFrame(marker)) readFrame(marker, body);
            else if (marker == kSos) readScan(body);
            else if (!decoderUses(marker, body)) drop(start);
        }
    }

private:
    std::size_t left() const { return file_.size() - pos_; }

    // Leaves the segment [start, pos_) out of the decoder's copy.
    void drop(std::size_t start) { copy_.drop(start, pos_); }

    void replace(const std::uint8_t* at, std::uint8_t value) {
        copy_.replaceByte(static_cast<std::size_t>(at - file_.data()), value);
    }

    // Markers may be preceded by any number of 0xff fill bytes.
    std::uint8_t nextMarker() {
        if (left() == 0) failTruncated(layout_.scans == 0 ? "no scan" : "no end-of-image marker");
        if (file_[pos_] != 0xff) damaged("no marker at byte " + decimal(pos_));
        while (left() > 0 && file_[pos_] == 0xff) ++pos_;
        if (left() == 0) failTruncated("no end-of-image marker");
        return file_[pos_++];
    }

    std::span<const std::uint8_t> segment(std::size_t start) {
        if (left() < 2) failTruncated("a segment at byte " + decimal(start) + " is cut");
        const std::size_t length = readBe16(file_, pos_);
        if (length < 2) damaged("a segment at byte " + decimal(start) + " declares " + decimal(length) + " bytes");
        if (length > left())
            failTruncated("a segment at byte " + decimal(start) + " needs " + decimal(length) + " bytes, " +
                          decimal(left()) + " present");
        const std::span<const std::uint8_t> body = file_.subspan(pos_ + 2, length - 2);
        pos_ += length;
        return body;
    }

    void readFrame(std::uint8_t marker, std::span<const std::uint8_t> body) {
        if (frame_ != 0) damaged("a second frame header");
        if (body.size() < 6) damaged("a frame header of " + decimal(body.size()) + " bytes");
        const std::size_t components = body[5];
        if (components == 0 || body.size() != 6 + components * kFrameComponentBytes)
            damaged("a frame header of " + decimal(body.size()) + " bytes for " + decimal(components) + " components");
        frame_ = marker;
        layout_.height = readBe16(body, 1);
        layout_.width = readBe16(body, 3);
        if (layout_.width == 0 || layout_.height == 0)
            damaged("the frame declares " + decimal(layout_.width) + " x " + decimal(layout_.height) + " pixels");
        for (std::size_t i = 0; i < components; ++i) componentIds_.push_back(body[6 + i * kFrameComponentBytes]);
        coded_.assign(components, false);
    }

    void readScan(std::span<const std::uint8_t> header) {
        if (frame_ == 0) damaged("a scan before the frame header");
        ++layout_.scans;
        checkWork();
        const std::size_t components = header.empty() ? 0 : header[0];
        if (components == 0 || components > kMaxScanComponents || header.size() != 4 + components * kScanComponentBytes)
            damaged("scan " + decimal(layout_.scans) + "'s header of " + decimal(header.size()) + " bytes");
        const std::uint8_t spectralStart = header[1 + components * kScanComponentBytes];
        const std::uint8_t spectralEnd = header[2 + components * kScanComponentBytes];
        const std::uint8_t approximation = header[3 + components * kScanComponentBytes];
        const int approximationHigh = approximation >> 4;
        // Older encoders end a sequential scan's spectrum at 0: it holds all 64.
        if (!isProgressive(frame_) && spectralStart == 0 && spectralEnd == 0 && approximation == 0)
            replace(&header[2 + components * kScanComponentBytes], kLastCoefficient);
        // A progressive scan codes a component's DC first; nothing before it counts.
        const bool codes = !isProgressive(frame_) || (spectralStart == 0 && approximationHigh == 0);
        for (std::size_t i = 0; i < components; ++i) {
            const std::uint8_t id = header[1 + i * kScanComponentBytes];
            const auto found = std::find(componentIds_.begin(), componentIds_.end(), id);
            if (found == componentIds_.end())
                damaged("scan " + decimal(layout_.scans) + " codes component " + decimal(id) +
                        ", which the frame lacks");
            if (codes) coded_[static_cast<std::size_t>(found - componentIds_.begin())] = true;
        }
        skipEntropyCodedData();
    }

    // Runs at each scan header, with the current scan already counted: the 256th scan passes and
    // the 257th is refused.
    void checkWork() {
        if (layout_.scans > kMaxJpegScans) throw Failure("too many scans (more than " + decimal(kMaxJpegScans) + ")");
        // Larger pictures are refused for their size once the decoder reports it.
        const std::int64_t pixels = std::int64_t{layout_.width} * layout_.height;
        if (pixels * 4 > kMaxDecodedBytes) return;
        // A 4000 x 3000 picture has 12,000,000 pixels, and 2^30 divided by that is 89 whole scans,
        // so its 90th is refused. The products are 64-bit, as they can exceed an int.
        if (pixels * layout_.scans > kMaxJpegPixelScans)
            throw Failure("too many scans for its size (more than " + decimal(kMaxJpegPixelScans / pixels) +
                          " scans of " + decimal(layout_.width) + " x " + decimal(layout_.height) + " pixels)");
    }

    // The data runs to the first marker other than a restart marker; a 0xff
    // data byte is written as 0xff 0x00.
    void skipEntropyCodedData() {
        const std::size_t start = pos_;
        for (;;) {
            // Jumps from one 0xff to the next, since no other byte can begin a marker. With
            // nothing left to search the result is null, which counts as a cut.
            const auto* at = static_cast<const std::uint8_t*>(std::memchr(file_.data() + pos_, 0xff, left()));
            if (at == nullptr) failTruncated("scan " + decimal(layout_.scans) + "'s data has no end");
            const std::size_t marker = static_cast<std::size_t>(at - file_.data());
            pos_ = marker;
            while (left() > 0 && file_[pos_] == 0xff) ++pos_;
            if (left() == 0) failTruncated("scan " + decimal(layout_.scans) + "'s data has no end");
            const std::uint8_t next = file_[pos_];
            if (next != 0 && !isRestart(next)) {
                // Goes back to the first 0xff of the run, because nextMarker expects to start on
                // one and reads the marker again.
                pos_ = marker;
                break;
            }
            // A stuffed zero or a restart marker belongs to the scan, so the search goes on behind
            // it: ff 00 and ff d3 are passed, ff d9 ends the data.
            ++pos_;
        }
        // Every Huffman-coded scan holds at least one code, so at least a byte;
        // an arithmetic coder may legitimately write nothing for a flat picture.
        if (pos_ == start && isHuffmanCoded(frame_)) failTruncated("scan " + decimal(layout_.scans) + " holds no data");
    }

    // The segments that change what the decoder makes of the picture: JFIF
    // and Adobe (colour transform), Exif (orientation), ICC profile. A file
    // has one of each but for the profile, which may be split; more copies
    // only cost memory.
    bool decoderUses(std::uint8_t marker, std::span<const std::uint8_t> body) {
        switch (marker) {
        case kApp0:
            if (!startsWith(body, std::string_view("JFIF\0", 5)) || std::exchange(jfif_, true)) return false;
            // A later revision keeps the fields of 1.02.
            if (body.size() >= kJfifRevisionEnd && body[kJfifMajor] == kJfifLaterMajor) {
                replace(&body[kJfifMajor], 1);
                replace(&body[kJfifMajor + 1], 2);
            }
            return true;
        case kApp1: return startsWith(body, std::string_view("Exif\0", 5)) && !std::exchange(exif_, true);
        case kApp2: return startsWith(body, std::string_view("ICC_PROFILE\0", 12)) && ++iccSegments_ <= kMaxIccSegments;
        case kApp14: return startsWith(body, "Adobe") && !std::exchange(adobe_, true);
        default: return marker != kCom && (marker < kApp0 || marker > kApp15);
        }
    }

    JpegLayout finish() {
        if (layout_.scans == 0) damaged("no scan before the end-of-image marker");
        const auto uncoded = std::find(coded_.begin(), coded_.end(), false);
        if (uncoded != coded_.end()) {
            const std::uint8_t id = componentIds_[static_cast<std::size_t>(uncoded - coded_.begin())];
            failTruncated("no scan codes component " + decimal(id));
        }
        layout_.length = pos_;
        layout_.forDecoder = copy_.finish(pos_);
        return layout_;
    }

    std::span<const std::uint8_t> file_;
    std::size_t pos_ = 0;
    JpegLayout layout_;
    std::uint8_t frame_ = 0; // the start-of-frame marker, 0 before it
    std::vector<std::uint8_t> componentIds_;
    std::vector<bool> coded_;
    bool jfif_ = false;
    bool exif_ = false;
    bool adobe_ = false;
    int iccSegments_ = 0;
    CopyOnFirstChange copy_{file_};
};

} // namespace

JpegLayout checkJpegLayout(std::span<const std::uint8_t> file) {
    if (file.size() < 2 || file[0] != 0xff || file[1] != kSoi) damaged("no start-of-image marker");
    return Walker(file).walk();
}

QByteArray jpegDecoderInput(std::span<const std::uint8_t> file, const JpegLayout& layout) {
    if (!layout.forDecoder.isNull()) return layout.forDecoder;
    return QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(layout.length));
}

} // namespace ripple::qt
