// A PNG is complete when its IEND chunk is: a cut one is refused wherever it
// is cut (the tables of StructureRefusalTest.cpp), and a complete one loads
// whatever follows it.

#include "PngEncoder.h"
#include "StructureRefusals.h"

#include "platform/qt/bitmap/PngStructure.h"

#include <gtest/gtest.h>

namespace ripple::test {
namespace {

Bytes picture() {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    return encodeWithQt(image, "png");
}

TEST(PngStructure, WhatFollowsTheEndIsIgnored) {
    const Bytes file = picture();
    for (const Bytes& after : {Bytes{'\n'}, Bytes(3000, 0), picture(), Bytes{0, 0, 0, 9, 'I', 'D', 'A', 'T'}}) {
        SCOPED_TRACE(after.size());
        const auto s = load(file + after, 5, 3, 32);
        EXPECT_EQ(pixel32(*s, 4, 2), (Colour{200, 200, 7}));
        // Qt's reader is given the picture alone.
        EXPECT_EQ(qt::checkPngStructure(file + after).length, file.size());
    }
}

// The file with chunks put right after its header chunk.
Bytes withChunks(const Bytes& file, const Bytes& chunks) {
    constexpr std::size_t kAfterHeader = 8 + 12 + 13;
    return slice(file, 0, kAfterHeader) + chunks + slice(file, kAfterHeader, file.size());
}

// The reader's library walks every chunk at a cost of its own: many it has
// no use for stay out of its copy, with the colour space chunks it does use
// (the first of each) kept; a few cost nothing and the file is shared.
TEST(PngStructure, ManyChunksTheReaderHasNoUseForStayOutOfItsCopy) {
    PngPicture plain{5, 3, 2, 8, false, {}, {}, {}};
    for (std::uint16_t i = 0; i < 5 * 3 * 3; ++i) plain.samples.push_back(static_cast<std::uint16_t>(i * 5));
    const Bytes file = plain.encode();
    const Bytes used = pngChunk("gAMA", {0, 0, 0xb1, 0x8f}) + pngChunk("sRGB", {0});
    Bytes unused = pngChunk("gAMA", {0, 1, 0, 0}) + pngChunk("tEXt", {'k', 0, 'v'}) + pngChunk("eXIf", {});
    for (std::size_t i = 0; i < qt::kMaxPngUnneededChunks; ++i) unused = unused + pngChunk("abCd", {});

    const Bytes many = withChunks(file, used + unused);
    const qt::PngLayout layout = qt::checkPngStructure(many);
    EXPECT_EQ(Bytes(layout.decoderInput.begin(), layout.decoderInput.end()), withChunks(file, used));
    const auto s = load(many, 5, 3, 32);
    EXPECT_EQ(pixel32(*s, 4, 2), pixel32(*load(withChunks(file, used), 5, 3, 32), 4, 2));

    const Bytes few = withChunks(file, used + pngChunk("tEXt", {'k', 0, 'v'}) + pngChunk("abCd", {}));
    EXPECT_TRUE(qt::checkPngStructure(few).decoderInput.isNull());
    // One large chunk is as costly as many.
    const QByteArray large =
        qt::checkPngStructure(withChunks(file, pngChunk("zTXt", Bytes(qt::kMaxPngUnneededBytes, 'z')))).decoderInput;
    EXPECT_EQ(Bytes(large.begin(), large.end()), file);
}

} // namespace

CutCase pngCut() { return {.format = "Png", .file = picture, .shortestCut = 8, .endLength = 12}; }

std::vector<FormatFault> pngFaults() {
    return {{"Png",
             {"NoEndChunk",
              [] {
                  const Bytes file = picture();
                  return cut(file, file.size() - 12);
              },
              "file is truncated (no IEND chunk)"}}};
}

} // namespace ripple::test
