// A PNG is complete when its IEND chunk is: a cut one is refused wherever it
// is cut, and a complete one loads whatever follows it.

#include "LoaderTestSupport.h"

#include "platform/qt/bitmap/PngStructure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ripple::test {
namespace {

using testing::HasSubstr;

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

// Every cut is refused, and so is every cut closed off by an IEND chunk (but
// the one that gives back the whole file).
TEST(PngStructure, EveryCutIsRefused) {
    const Bytes file = picture();
    const Bytes end = cut(Bytes(file.end() - 12, file.end()), 12);
    for (std::size_t size = 8; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_THAT(refusal(cut(file, size)), HasSubstr(": file is truncated ("));
        if (size + 12 != file.size()) {
            EXPECT_NE(refusal(cut(file, size) + end), "loaded");
        }
    }
    EXPECT_THAT(refusal(cut(file, file.size() - 12)), HasSubstr(": file is truncated (no IEND chunk)"));
}

} // namespace
} // namespace ripple::test
