// A JPEG is walked marker by marker before it is decoded: the work it may
// cost is bounded, a cut or corrupt one is refused (by the walk, or in the
// decoder's words where only decoding shows it; the tables of
// StructureRefusalTest.cpp), a complete one loads whatever follows its end
// marker, and its comments never reach the decoder.

#include "StructureRefusals.h"

#include "platform/qt/bitmap/ImageReaderMessages.h"
#include "platform/qt/bitmap/JpegDecoderDamage.h"
#include "platform/qt/bitmap/JpegStructure.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>

namespace ripple::test {
namespace {

using testing::HasSubstr;

QImage pattern(int width, int height, bool noise) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           noise ? qRgb(int(random() % 256), int(random() % 256), int(random() % 256))
                                 : qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

Bytes encode(const QImage& image, bool progressive) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(90);
    writer.write(image);
    return Bytes(data.begin(), data.end());
}

Bytes baseline() { return encode(pattern(16, 16, false), false); }
Bytes progressive() { return encode(pattern(16, 16, false), true); }

const Bytes kEoi = {0xff, 0xd9};

// Where a marker is in a file Qt wrote. In its entropy-coded data every 0xff
// is followed by 0x00, and its tables hold no 0xff, so a byte pair is found
// only where it is a marker.
std::vector<std::size_t> markers(const Bytes& b, std::uint8_t marker) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xff && b[i + 1] == marker) at.push_back(i);
    return at;
}

std::size_t segmentEnd(const Bytes& b, std::size_t at) { return at + 2 + (std::size_t{b[at + 2]} << 8 | b[at + 3]); }

// The file with its last scan (header and data) repeated until it has scans.
Bytes withScans(const Bytes& file, std::size_t scans) {
    const std::vector<std::size_t> sos = markers(file, 0xda);
    const Bytes last = slice(file, sos.back(), file.size() - 2);
    Bytes b = slice(file, 0, file.size() - 2);
    for (std::size_t i = sos.size(); i < scans; ++i) b = b + last;
    return b + kEoi;
}

Bytes withSize(Bytes file, std::uint16_t width, std::uint16_t height) {
    std::vector<std::size_t> frames = markers(file, 0xc0); // baseline
    if (frames.empty()) frames = markers(file, 0xc2);      // progressive
    const std::size_t sof = frames.at(0);
    file[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    file[sof + 6] = static_cast<std::uint8_t>(height);
    file[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    file[sof + 8] = static_cast<std::uint8_t>(width);
    return file;
}

// A segment of the given marker holding body.
Bytes segment(std::uint8_t marker, std::string_view body) {
    const std::size_t length = body.size() + 2;
    Bytes b(length + 2);
    b[0] = 0xff;
    b[1] = marker;
    b[2] = static_cast<std::uint8_t>(length >> 8);
    b[3] = static_cast<std::uint8_t>(length);
    std::copy(body.begin(), body.end(), b.begin() + 4);
    return b;
}

// The file with segments put right after its JFIF segment.
Bytes withSegments(const Bytes& file, const Bytes& segments) {
    const std::size_t at = segmentEnd(file, 2);
    return slice(file, 0, at) + segments + slice(file, at, file.size());
}

std::vector<Colour> pixels(const Bytes& file) {
    const auto s = load(file, 16, 16, 32);
    std::vector<Colour> all;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) all.push_back(pixel32(*s, x, y));
    return all;
}

std::vector<FaultCase> faults() {
    return {
        // A repeated last scan: each repeat is one more pass over the picture.
        {"RepeatedProgressiveScan", [] { return withScans(progressive(), 300); }, "too many scans (more than 256)"},
        {"RepeatedBaselineScan", [] { return withScans(baseline(), 257); }, "too many scans (more than 256)"},
        {"ManyScansOfALargeFrame", [] { return withScans(withSize(progressive(), 8192, 8192), 17); },
         "too many scans for its size (more than 16 scans of 8192 x 8192 pixels)"},
        // Decoded, these came out with their missing part grey.
        {"ScanCutShortButEnded",
         [] {
             const Bytes file = encode(pattern(64, 64, true), false);
             return slice(file, 0, file.size() / 2) + kEoi;
         },
         "cannot be decoded (Corrupt JPEG data: premature end of data segment)"},
        {"LargeFrameWithoutScanData",
         [] {
             const Bytes file = withSize(baseline(), 8192, 8192);
             return slice(file, 0, segmentEnd(file, markers(file, 0xda)[0])) + kEoi;
         },
         "file is truncated (scan 1 holds no data)"},
        {"NoScan",
         [] {
             const Bytes file = baseline();
             return slice(file, 0, markers(file, 0xda)[0]) + kEoi;
         },
         "damaged JPEG data (no scan before the end-of-image marker)"},
        {"ProgressiveWithoutItsFirstScan",
         [] {
             const Bytes file = progressive();
             const std::vector<std::size_t> sos = markers(file, 0xda);
             return slice(file, 0, sos[0]) + slice(file, sos[1], file.size());
         },
         "file is truncated (no scan codes component 1)"},
        // A progression that refines coefficients no scan sent: the decoder
        // only warns, and leaves them out of the picture.
        {"ProgressionWithAScanLeftOut",
         [] {
             // Each scan is led by its own Huffman table: the second goes with it.
             const Bytes file = progressive();
             const std::vector<std::size_t> sos = markers(file, 0xda);
             const std::vector<std::size_t> dht = markers(file, 0xc4);
             const auto leader = [&](std::size_t scan) {
                 return *std::find_if(dht.rbegin(), dht.rend(), [&](std::size_t at) { return at < sos[scan]; });
             };
             return slice(file, 0, leader(1)) + slice(file, leader(2), file.size());
         },
         "cannot be decoded (Inconsistent progression sequence"},
        {"StrayBytesBeforeAMarker",
         [] {
             const Bytes file = baseline();
             return slice(file, 0, 20) + Bytes{0, 0, 0} + slice(file, 20, file.size());
         },
         "damaged JPEG data (no marker at byte 20)"},
        {"SegmentLongerThanTheFile", [] { return slice(baseline(), 0, 30); },
         "file is truncated (a segment at byte 20 needs 67 bytes, 8 present)"},
        {"ScanWithoutEnd",
         [] {
             const Bytes file = baseline();
             return slice(file, 0, file.size() - 2);
         },
         "file is truncated (scan 1's data has no end)"},
    };
}

TEST(JpegStructure, ProgressivePicturesLoad) { EXPECT_EQ(pixels(progressive()), pixels(baseline())); }

// Phones append a video to a photo, other tools a newline or padding.
TEST(JpegStructure, WhatFollowsTheEndMarkerIsIgnored) {
    const Bytes file = baseline();
    const Bytes video = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'm', 'p', '4', '2'};
    for (const Bytes& after : {Bytes{'\n'}, Bytes(4096, 0), progressive() + video, Bytes{0xff, 0xd8, 0xff}}) {
        SCOPED_TRACE(after.size());
        EXPECT_EQ(pixels(file + after), pixels(file));
    }
}

// Some cameras pad the last scan's data: the decoder calls that corrupt
// data, but it has decoded the whole picture by then.
TEST(JpegStructure, PaddingBeforeTheEndMarkerIsIgnored) {
    for (const Bytes& file : {baseline(), progressive()}) {
        const Bytes padded = slice(file, 0, file.size() - 2) + Bytes(100, 0) + kEoi;
        EXPECT_EQ(pixels(padded), pixels(file));
    }
}

// Comments and application data the decoder has no use for stay out of its
// memory; what changes the picture (JFIF, Exif, ICC profile, Adobe) goes in,
// one of each but for the profile's segments.
TEST(JpegStructure, OnlyTheSegmentsThatChangeThePictureReachTheDecoder) {
    using namespace std::string_literals;
    const Bytes exif = segment(0xe1, "Exif\0\0MM\0*\0\0\0\x08\0\0"s);
    const Bytes icc1 = segment(0xe2, "ICC_PROFILE\0\x01\x02profile part one"s);
    const Bytes icc2 = segment(0xe2, "ICC_PROFILE\0\x02\x02profile part two"s);
    const Bytes adobe = segment(0xee, "Adobe\0\x64\0\0\0\0\x01"s);
    const Bytes unused = segment(0xfe, "a comment") + segment(0xe1, "http://ns.adobe.com/xap/1.0/\0<x/>"s) +
                         segment(0xed, "Photoshop 3.0\0"s) + segment(0xe0, "JFXX\0\x10"s) + segment(0xe2, "MPF\0"s) +
                         segment(0xe0, "JFIF\0\x01\x02\0\0\x01\0\x01\0\0"s) + exif + adobe +
                         segment(0xfe, std::string(60000, 'c'));
    const Bytes plain = baseline();
    const Bytes file = withSegments(plain, exif + icc1 + adobe + unused + icc2);
    const std::span<const std::uint8_t> bytes(file);

    const QByteArray input = qt::jpegDecoderInput(bytes, qt::checkJpegLayout(bytes));

    EXPECT_EQ(Bytes(input.begin(), input.end()), withSegments(plain, exif + icc1 + adobe + icc2));
}

TEST(JpegStructure, APictureAmongCommentsLoadsAsWithout) {
    const Bytes comment = segment(0xfe, std::string(65533, 'c'));
    const Bytes plain = baseline();
    EXPECT_EQ(pixels(withSegments(plain, comment + comment + comment)), pixels(plain));
}

TEST(JpegStructure, WithNothingToDropTheDecoderSharesTheFile) {
    const Bytes file = baseline() + Bytes{'\n'};
    const std::span<const std::uint8_t> bytes(file);
    const QByteArray input = qt::jpegDecoderInput(bytes, qt::checkJpegLayout(bytes));
    EXPECT_EQ(static_cast<const void*>(input.constData()), static_cast<const void*>(file.data()));
    EXPECT_EQ(static_cast<std::size_t>(input.size()), file.size() - 1);
}


// Sound files with a field out of the standard, as some encoders write them.
Bytes withSequentialSpectralEndZero(Bytes file) {
    const std::size_t sos = markers(file, 0xda).at(0);
    const std::size_t components = file[sos + 4];
    file[sos + 5 + 2 * components + 1] = 0; // Ss, then Se
    return file;
}

Bytes withJfifRevision201(Bytes file) {
    file[2 + 4 + 5] = 2; // past the marker, the length and "JFIF\0": major, minor
    file[2 + 4 + 6] = 1;
    return file;
}

// The picture's first scan cut in the middle of its data and closed off by
// an end marker: the cut shows only once the data is decoded.
Bytes cutInItsScan(const Bytes& file) {
    const std::size_t sos = markers(file, 0xda).at(0);
    const std::size_t data = segmentEnd(file, sos);
    return slice(file, 0, data + (file.size() - 2 - data) / 2) + kEoi;
}

Bytes noisy() { return encode(pattern(64, 64, true), false); }

// The decoder warns of both; put right in its copy, they cost it no warning,
// and a cut after them is still told.
TEST(JpegStructure, FieldsOutOfTheStandardLoadAndStillShowACut) {
    using Fix = Bytes (*)(Bytes);
    for (const Fix fix : {Fix(withSequentialSpectralEndZero), Fix(withJfifRevision201)}) {
        EXPECT_EQ(pixels(fix(baseline())), pixels(baseline()));
        EXPECT_THAT(refusal(cutInItsScan(fix(noisy()))),
                    HasSubstr("cannot be decoded (Corrupt JPEG data: premature end of data segment)"));
    }
    EXPECT_THAT(refusal(cutInItsScan(noisy())), HasSubstr("premature end of data segment"));
}

struct HarmlessCase {
    const char* name;
    Bytes (*file)();
};

std::ostream& operator<<(std::ostream& os, const HarmlessCase& c) { return os << c.name; }

// One case for each warning the loader lets pass.
const HarmlessCase kHarmless[] = {
    // Some cameras pad the last scan's data.
    {"PaddingBeforeTheEndMarker",
     [] {
         const Bytes file = baseline();
         return slice(file, 0, file.size() - 2) + Bytes(100, 0) + kEoi;
     }},
};

// The decoder's warnings of reading file, with the loader's message collection.
QStringList decoderWarnings(const Bytes& file) {
    const qt::ImageReaderMessages messages;
    QByteArray data(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "jpeg");
    EXPECT_FALSE(reader.read().isNull());
    return messages.warningsOf("qt.gui.imageio.jpeg");
}

class HarmlessWarning : public testing::TestWithParam<HarmlessCase> {};

TEST_P(HarmlessWarning, LetsThePictureLoad) {
    const Bytes file = GetParam().file();
    const QStringList warnings = decoderWarnings(file);
    ASSERT_FALSE(warnings.isEmpty()) << "the decoder no longer warns";
    EXPECT_EQ(pixels(file), pixels(baseline()));
}

INSTANTIATE_TEST_SUITE_P(Jpeg, HarmlessWarning, testing::ValuesIn(kHarmless),
                         [](const testing::TestParamInfo<HarmlessCase>& param) { return param.param.name; });

// Each entry of the list is one a case above makes the decoder give.
TEST(HarmlessWarnings, EveryEntryHasItsCase) {
    const auto entries = qt::harmlessJpegWarnings();
    ASSERT_EQ(entries.size(), std::size(kHarmless));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(kHarmless[i].name);
        const QStringList warnings = decoderWarnings(kHarmless[i].file());
        ASSERT_FALSE(warnings.isEmpty());
        EXPECT_TRUE(warnings.front().contains(entries[i])) << warnings.front().toStdString();
    }
}

} // namespace

CutCase jpegCut() {
    return {.format = "Jpeg", .file = baseline, .shortestCut = 3, .endLength = 2, .fillBeforeTheEnd = true};
}

std::vector<FormatFault> jpegFaults() {
    std::vector<FormatFault> cases;
    for (FaultCase& fault : faults()) cases.push_back({"Jpeg", std::move(fault)});
    return cases;
}

} // namespace ripple::test
