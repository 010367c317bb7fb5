// A GIF is judged by its blocks and its LZW data, not by its last byte: a
// cut file is refused wherever it is cut, even when a trailer byte closes it
// off (the tables of StructureRefusalTest.cpp), and a complete one loads
// whatever follows its trailer.

#include "GifEncoder.h"
#include "StructureRefusals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace ripple::test {
namespace {

using testing::HasSubstr;

const std::vector<Colour> kFour = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 250}};

std::vector<Colour> greys256() {
    std::vector<Colour> palette;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2)});
    }
    return palette;
}

GifImage image(std::uint16_t width, std::uint16_t height, std::uint32_t colours, bool noise) {
    GifImage i;
    i.width = width;
    i.height = height;
    std::mt19937 random(7);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            i.indices.push_back(static_cast<std::uint8_t>(noise ? random() % colours : (x / 3 + y) % colours));
    int bits = 2;
    while ((1u << bits) < colours) ++bits;
    i.minimumCodeSize = bits;
    return i;
}

// 7 x 5 in four colours, behind a graphic control, a comment and a looping
// extension, as animation tools write them.
GifPicture small() {
    GifPicture f;
    f.width = 7;
    f.height = 5;
    f.colours = kFour;
    f.extensions = {{0xf9, 4, 0, 0, 0, 0, 0},
                    {0xfe, 5, 'h', 'e', 'l', 'l', 'o', 0},
                    {0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0}};
    f.images = {image(7, 5, 4, false)};
    return f;
}

// 100 x 80 of 256-colour noise: data over many sub-blocks, a code table that
// fills up and is cleared.
GifPicture noisy() {
    GifPicture f;
    f.width = 100;
    f.height = 80;
    f.colours = greys256();
    f.images = {image(100, 80, 256, true)};
    return f;
}

void expectPixels(const Bytes& file, const GifPicture& f) {
    const auto s = load(file, f.width, f.height, 32);
    const GifImage& first = f.images.front();
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            ASSERT_EQ(pixel32(*s, x, y), f.colours[first.indices[static_cast<std::size_t>(y * f.width + x)]])
                << x << ", " << y;
}

TEST(GifStructure, SoundPicturesLoadWithTheirPixels) {
    expectPixels(small().encode(), small());
    expectPixels(noisy().encode(), noisy());
    GifPicture withoutEndCode = noisy();
    withoutEndCode.images[0].endCode = false;
    expectPixels(withoutEndCode.encode(), withoutEndCode);
    // The first image is shown for a while: it is the first frame alone.
    GifPicture twoImages = small();
    twoImages.extensions[0] = {0xf9, 4, 0, 10, 0, 0, 0};
    twoImages.images.push_back(image(3, 2, 4, true));
    expectPixels(twoImages.encode(), twoImages);
}

// Readers take minimum code sizes up to 11 (the first code 12 bits wide).
TEST(GifStructure, EveryMinimumCodeSizeReadersTakeLoads) {
    for (const int size : {2, 8, 9, 10, 11}) {
        SCOPED_TRACE(size);
        GifPicture f = noisy();
        if (size < 8) f.images[0] = image(100, 80, 4, true);
        f.images[0].minimumCodeSize = size;
        expectPixels(f.encode(), f);
    }
}

TEST(GifStructure, WhatFollowsTheTrailerIsIgnored) {
    for (const Bytes& after : {Bytes{'\n'}, Bytes(1000, 0), small().encode(), Bytes{0x21, 0xfe, 9}}) {
        SCOPED_TRACE(after.size());
        expectPixels(small().encode() + after, small());
    }
}

// A cut at a sub-block boundary, closed off by a terminator and a trailer:
// every block is sound, only the LZW data shows that pixels are missing.
TEST(GifStructure, ImageDataCutAndClosedOffIsRefused) {
    const GifPicture f = noisy();
    const Bytes data = subBlocks(f.imageCodes(f.images[0]));
    ASSERT_GT(data.size(), 1000u);
    const Bytes half = f.head() + f.imageHead(f.images[0]) + cut(data, 256 * 10) + Bytes{0, 0x3b};
    EXPECT_THAT(refusal(half), HasSubstr(": file is truncated (image 1's data ends after "));
    EXPECT_THAT(refusal(half), HasSubstr(" of 8000 pixels)"));
}

Bytes withCodeSize(int size) {
    GifPicture f = small();
    f.images[0].minimumCodeSize = size;
    return f.encode();
}

// 2 x 2 pixels, 3-bit codes packed by hand.
Bytes withCodes(Bytes lzw) {
    GifPicture f = small();
    f.images[0] = image(2, 2, 4, false);
    f.images[0].lzw = std::move(lzw);
    return f.encode();
}

// Qt's reader decodes the first three into a picture, where other readers refuse.
std::vector<FaultCase> faults() {
    return {
        {"CodeSizeZero", [] { return withCodeSize(0); }, "damaged GIF data (image 1's LZW minimum code size is 0)"},
        {"CodeSizeOne", [] { return withCodeSize(1); }, "damaged GIF data (image 1's LZW minimum code size is 1)"},
        {"CodeSizeTwelve", [] { return withCodeSize(12); }, "damaged GIF data (image 1's LZW minimum code size is 12)"},
        // clear (4), then table code 7 with nothing before it.
        {"StartsWithATableCode",
         [] {
             return withCodes({0x7c, 0x01});
         },
         "damaged GIF data (the LZW data starts with code 7)"},
        // clear (4), 0, then 7 where the table's next entry is 6.
        {"CodeBeyondTheTable",
         [] {
             return withCodes({0xc4, 0x0b});
         },
         "damaged GIF data (LZW code 7 before its table entry)"},
        {"NoImage",
         [] {
             GifPicture f = small();
             f.images.clear();
             return f.encode();
         },
         "damaged GIF data (no image before the trailer)"},
        {"StrayByte",
         [] {
             return small().head() + Bytes{0, 0x3b};
         },
         "damaged GIF data (no block starts at byte 61)"},
        {"UnknownVersion",
         [] {
             Bytes b = small().encode();
             b[4] = '8';
             return b;
         },
         "damaged GIF data (unknown version)"},
        {"NoTrailer", [] { return cut(small().encode(), small().encode().size() - 1); },
         "file is truncated (no trailer)"},
        {"ExtensionWithoutTerminator", [] { return cut(small().encode(), 32); },
         "file is truncated (the extension at byte 25 has no terminator)"},
    };
}

} // namespace

CutCase gifCut() {
    return {.format = "Gif", .file = [] { return small().encode(); }, .shortestCut = 6, .endLength = 1};
}

std::vector<FormatFault> gifFaults() {
    std::vector<FormatFault> cases;
    for (FaultCase& fault : faults()) cases.push_back({"Gif", std::move(fault)});
    return cases;
}

} // namespace ripple::test
