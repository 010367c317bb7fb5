// Broken files fail with a message that names the file and the reason.

#include "LoaderTestSupport.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/BitmapLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace ripple::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Four entries of 4 bytes each put the end of the colour table at byte 70, after 54 bytes of
// headers. Several expected messages count on that.
const std::vector<Colour> kFour = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};

// A sound 5 x 3 8-bit picture of four colours that each case breaks.
BmpFixture eightBit() {
    BmpFixture f;
    f.width = 5;
    f.height = 3;
    f.bitCount = 8;
    f.palette = kFour;
    // A row of 5 bytes is padded to 8, so the pixels take 24 bytes and the whole file 94.
    f.pixels = packRows({{0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, {2, 3, 0, 1, 2}}, 8, false);
    return f;
}

// Swaps the packed rows for a run-length stream but keeps the 5 x 3 size and the four colours,
// which the expected positions refer to. The fixture comes back unbuilt so that a case can still
// change a header field.
BmpFixture runLength8(Bytes stream) {
    BmpFixture f = eightBit();
    f.compression = 1;
    f.pixels = std::move(stream);
    return f;
}

// Each call starts from a new eightBit(), so a change made for one case cannot show up in another.
Bytes with(const std::function<void(BmpFixture&)>& change) {
    BmpFixture f = eightBit();
    change(f);
    return f.build();
}

// The files are given as functions, so each is built when its test runs, not when the table is
// made. A reason may be just part of the message, since it is looked for as a substring.
std::vector<FaultCase> cases() {
    return {
        {"TooManyColours", [] { return with([](BmpFixture& f) { f.coloursUsed = 300; }); }, "too many colours (300"},
        {"TooManyColoursForFourBits",
         [] {
             return with([](BmpFixture& f) {
                 f.bitCount = 4;
                 // A 4-bit index reaches 16 colours, so 17 is the first count over the limit.
                 f.coloursUsed = 17;
                 f.pixels = packRows({{0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, {2, 3, 0, 1, 2}}, 4, false);
             });
         },
         "too many colours (17 for a 4-bit picture"},
        {"IndexBeyondThePalette", [] { return with([](BmpFixture& f) { f.pixels[9] = 4; }); },
         "index beyond the palette (pixel 1, 1 is 4, the palette has 4 colours)"},
        {"IndexBeyondThePaletteRunLength",
         [] {
             // A run of 5 pixels of index 7, then the end of the bitmap. The run fits the row, so
             // only the index is at fault.
             return runLength8({5, 7, 0, 1}).build();
         },
         "index beyond the palette"},
        {"ZeroWidth", [] { return with([](BmpFixture& f) { f.width = 0; }); }, "width is zero"},
        {"ZeroHeight", [] { return with([](BmpFixture& f) { f.height = 0; }); }, "height is zero"},
        {"NegativeWidth", [] { return with([](BmpFixture& f) { f.width = -5; }); }, "width is negative (-5)"},
        {"TooWide", [] { return with([](BmpFixture& f) { f.width = 16385; }); }, "more than 16384 a side"},
        {"TooHighTopDown", [] { return with([](BmpFixture& f) { f.height = -20000; }); },
         "5 x 20000 pixels, more than 16384 a side"},
        {"OverflowingWidth", [] { return with([](BmpFixture& f) { f.width = 0x7fffffff; }); },
         "more than 16384 a side"},
        {"OverflowingHeight", [] { return with([](BmpFixture& f) { f.height = INT32_MIN; }); },
         "5 x 2147483648 pixels, more than 16384 a side"},
        {"TooLargeOnceDecoded",
         [] {
             // Each side is exactly at the 16384 limit, so the side check lets it through. The
             // file still holds only 24 bytes of pixels, so the decoded size has to be judged
             // before the missing data.
             return with([](BmpFixture& f) {
                 f.width = 16384;
                 f.height = 16384;
             });
         },
         "more than 256 MiB once decoded"},
        {"PixelOffsetInsideTheHeaders", [] { return with([](BmpFixture& f) { f.pixelOffset = 20; }); },
         "bogus pixel offset 20 (the headers and colour table end at 70)"},
        {"PixelOffsetBeyondTheFile",
         [] {
             return with([](BmpFixture& f) {
                 f.pixelOffset = 100000;
                 f.pixels.clear();
             });
         },
         "bogus pixel offset 100000"},
        {"TruncatedPixels", [] { return cut(eightBit().build(), 80); },
         "file is truncated (header declares 94 bytes, 80 present)"},
        {"TruncatedPixelsUndeclared",
         [] {
             BmpFixture f = eightBit();
             // With 94 declared, the cut would be reported against the declared size, as in the
             // case above. Zero leaves it to the pixel data: 80 bytes less the 70 before the
             // pixels is 10 present.
             f.declaredSize = 0;
             return cut(f.build(), 80);
         },
         "file is truncated (pixel data needs 24 bytes, 10 present)"},
        {"TruncatedHeader", [] { return cut(eightBit().build(), 30); }, "file is truncated (headers need 54 bytes"},
        {"TruncatedColourTable", [] { return cut(with([](BmpFixture& f) { f.declaredSize = 0; }), 60); },
         "file is truncated (colour table needs 70 bytes"},
        {"UnknownHeaderSize", [] { return with([](BmpFixture& f) { f.declaredHeaderSize = 20; }); },
         "unsupported header size 20"},
        {"BitfieldsInTheSixtyFourByteHeader",
         [] {
             return with([](BmpFixture& f) {
                 f.headerSize = 64;
                 f.bitCount = 16;
                 f.compression = 3;
                 f.palette.clear();
                 // Three rows of five 16-bit pixels would take 36 bytes, so the compression has to
                 // be judged before the length of the pixel data.
                 f.pixels.assign(24, 0);
             });
         },
         "unsupported compression 3 for the 64-byte header"},
        // A table shortened by where the pixels start keeps at least one entry.
        {"NoColourTableAtAll",
         [] {
             return with([](BmpFixture& f) {
                 // Zero colours used stands for all 256 of an 8-bit picture: 54 + 256 * 4 = 1078.
                 // Pixels starting at 54 leave no room for even one entry.
                 f.coloursUsed = 0;
                 f.pixelOffset = 54;
             });
         },
         "file is truncated (colour table needs 1078 bytes, 94 present)"},
        {"TwoPlanes", [] { return with([](BmpFixture& f) { f.planes = 2; }); }, "planes is 2, must be 1"},
        {"OddBitCount", [] { return with([](BmpFixture& f) { f.bitCount = 7; }); }, "unsupported bit count 7"},
        {"RunLengthOfTheWrongDepth", [] { return with([](BmpFixture& f) { f.compression = 2; }); },
         "unsupported compression 2 for a 8-bit picture"},
        {"EmbeddedJpeg", [] { return with([](BmpFixture& f) { f.compression = 4; }); }, "unsupported compression 4"},
        {"OverlappingMasks",
         [] {
             return with([](BmpFixture& f) {
                 f.bitCount = 16;
                 f.compression = 3;
                 f.palette.clear();
                 // The first two masks share bit 0x0800.
                 f.masks = {0xf800, 0x0fe0, 0x001f};
                 f.pixels.assign(24, 0);
             });
         },
         "malformed colour masks"},
        {"ZeroMask",
         [] {
             return with([](BmpFixture& f) {
                 f.bitCount = 32;
                 f.compression = 3;
                 f.palette.clear();
                 // The masks do not overlap, so it is the empty second one that gets them refused.
                 f.masks = {0xff0000, 0, 0xff};
                 f.pixels.assign(60, 0);
             });
         },
         "malformed colour masks"},
        {"AlphaMaskOverlapsAColour",
         [] {
             return with([](BmpFixture& f) {
                 f.headerSize = 124;
                 f.bitCount = 32;
                 f.compression = 3;
                 f.palette.clear();
                 f.masks = {0xff0000, 0xff00, 0xff};
                 // The three colour masks are sound by themselves. The alpha mask reaches down to
                 // bit 23, which is the top bit of 0xff0000.
                 f.alphaMask = 0xff800000;
                 f.pixels.assign(60, 0);
             });
         },
         "malformed colour masks"},
        {"RunLengthTopDown",
         [] {
             BmpFixture f = runLength8({5, 1, 0, 1});
             // A negative height marks the picture as top-down. The stream is left as it was, so
             // the direction alone is the reason.
             f.height = -3;
             return f.build();
         },
         "a top-down picture cannot be run-length encoded"},
        {"RunLengthJumpLeavesThePicture",
         [] {
             // The pair 0, 2 is a jump, followed by its steps across and up: 6 across from 0, 0 is
             // outside a row of 5.
             return runLength8({0, 2, 6, 0, 0, 1}).build();
         },
         "run-length jump leaves the picture (to 6, 0)"},
        {"RunLengthJumpAboveThePicture",
         [] {
             // The same jump with 0 across and 4 up, beyond the 3 rows.
             return runLength8({0, 2, 0, 4, 0, 1}).build();
         },
         "run-length jump leaves the picture (to 0, 4)"},
        {"RunLengthRunTooLong",
         [] {
             return runLength8({6, 1, 0, 1}).build();
         },
         "run-length run of 6 pixels leaves the picture (from 0, 0)"},
        {"RunLengthAbsoluteRunTooLong",
         [] {
             // A run of 2 pixels moves to column 2, then 0, 4 announces 4 literal pixels. They
             // would end at column 6 of a row of 5.
             return runLength8({2, 1, 0, 4, 1, 1, 1, 1, 0, 1}).build();
         },
         "run-length run of 4 pixels leaves the picture (from 2, 0)"},
        {"RunLengthPixelsAboveThePicture",
         [] {
             // Three ends of line lead to row 3, just above the picture. Being there is allowed,
             // as the last row may have its own end of line; the pixel drawn there is what gets
             // refused.
             return runLength8({0, 0, 0, 0, 0, 0, 1, 1, 0, 1}).build();
         },
         "run-length run of 1 pixels leaves the picture (from 0, 3)"},
        {"RunLengthEndOfLinePastTheTop",
         [] {
             // One end of line more than in the case above: the fourth has no row to leave.
             return runLength8({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}).build();
         },
         "run-length end of line leaves the picture"},
        {"RunLengthAbsoluteRunPastTheData",
         [] {
             // Five literal pixels are announced and two bytes follow.
             return runLength8({0, 5, 1, 2}).build();
         },
         "run-length data ends inside a run"},
        {"RunLengthJumpPastTheData",
         [] {
             // A jump needs two bytes and only one follows.
             return runLength8({0, 2, 1}).build();
         },
         "run-length data ends inside a jump"},
        {"RunLengthWithoutEnd",
         [] {
             // The stream stops after an end of line (0, 0), without the 0, 1 that ends the
             // bitmap.
             return runLength8({5, 1, 0, 0}).build();
         },
         "run-length data has no end-of-bitmap marker"},
        {"RunLengthStreamLongerThanTheFile",
         [] {
             BmpFixture f = runLength8({5, 1, 0, 1});
             // The stream is complete in its 4 bytes, but the size in the header is what the file
             // is held to.
             f.imageSize = 400;
             return f.build();
         },
         "file is truncated (run-length data needs 400 bytes, 4 present)"},
        {"NotAPicture",
         [] {
             return Bytes{'h', 'e', 'l', 'l', 'o'};
         },
         "not a picture"},
        {"EmptyBytes", [] { return Bytes{}; }, "empty file"},
        {"TruncatedPng",
         [] {
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::red);
             const Bytes png = encodeWithQt(image, "png");
             // The 20 bytes cut off are the 12 of the closing IEND chunk and the last 8 of IDAT,
             // which leaves 22 of its 30. The numbers in the reason depend on how Qt encodes this
             // image.
             return cut(png, png.size() - 20);
         },
         "file is truncated (chunk IDAT at byte 54 needs 30 bytes, 22 present)"},
        {"CorruptPng",
         [] {
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::red);
             Bytes png = encodeWithQt(image, "png");
             // The signature and IHDR fill the first 33 bytes, and the next chunk has its length
             // at 33 to 36 and its name at 37 to 40. Starting at 40 spoils the name's last letter
             // but keeps the length, so the name is what gets reported. The 12 bytes of IEND stay
             // whole.
             for (std::size_t i = 40; i < png.size() - 12; ++i) png[i] ^= 0x5a;
             return png;
         },
         "malformed chunk name at byte 33"},
    };
}

class Malformed : public testing::TestWithParam<FaultCase> {};

// The target of 64 x 48 at 8 bits is usable, so a failure can only come from the file. An
// exception other than Failure is not caught here and fails the test.
TEST_P(Malformed, FailsNamingTheFileAndTheReason) {
    const FaultCase& c = GetParam();
    try {
        load(c.file(), 64, 48, 8);
        FAIL() << "loaded";
    } catch (const Failure& failure) {
        EXPECT_THAT(failure.what(), StartsWith(kFixtureName + ": "));
        EXPECT_THAT(failure.what(), HasSubstr(c.reason));
    }
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Loader, Malformed, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

// The same failures through the file system, where the file's path names it.
class FromFile : public testing::Test {
protected:
    // The QFile is closed when it goes out of scope, so the bytes are on disk before the caller
    // loads the returned path.
    std::string write(const std::string& name, const Bytes& bytes) {
        const QString path = QDir(dir_.path()).filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    void expectFailure(const std::string& path, const std::string& reason) {
        try {
            qt::loadBitmapSurface(path, 64, 48, 8);
            FAIL() << "loaded " << path;
        } catch (const Failure& failure) {
            // The 2 added to the length takes in the colon and space, so the message has to open
            // with the full path as it was passed in.
            EXPECT_EQ(std::string(failure.what()).substr(0, path.size() + 2), path + ": ");
            EXPECT_THAT(failure.what(), HasSubstr(reason));
        }
    }

    // GoogleTest makes a new fixture object for each test, so each gets an empty directory of its
    // own, removed with the object. MissingFile relies on nothing having been written there.
    QTemporaryDir dir_;
};

TEST_F(FromFile, MissingFile) {
    expectFailure(QDir(dir_.path()).filePath("backdrop.bmp").toStdString(), "no such file");
}

TEST_F(FromFile, EmptyFile) { expectFailure(write("backdrop.bmp", {}), "empty file"); }

// The directory exists, so the reason must differ from that of a missing path.
TEST_F(FromFile, Directory) { expectFailure(dir_.path().toStdString(), "not a file"); }

TEST_F(FromFile, TruncatedFile) {
    expectFailure(write("backdrop.bmp", cut(eightBit().build(), 80)), "file is truncated");
}

// Shows that the picture the other cases break does load. The surface takes the size asked for,
// not the picture's 5 x 3.
TEST_F(FromFile, GoodFileLoads) {
    const auto surface = qt::loadBitmapSurface(write("backdrop.bmp", eightBit().build()), 64, 48, 8);
    EXPECT_EQ(surface->width(), 64);
    EXPECT_EQ(surface->height(), 48);
    EXPECT_EQ(surface->bitsPerPixel(), 8);
}

TEST(SurfaceSize, UnusableTargetSizeNamesTheFile) {
    try {
        // The file is sound and the target width is zero, so the failure starts with the surface
        // and still has to carry the file's name in front.
        load(eightBit().build(), 0, 48, 8);
        FAIL() << "loaded";
    } catch (const Failure& failure) {
        EXPECT_THAT(failure.what(), StartsWith(kFixtureName + ": surface: unsupported size"));
    }
}

} // namespace
} // namespace ripple::test
