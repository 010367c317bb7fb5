// A broken picture fails with one line that gives the reason found by our
// checks or reported by the image libraries; nothing else reaches the
// standard error, and a picture that loads despite a library's warning
// loads quietly.

#include "LoaderTestSupport.h"
#include "PngEncoder.h"

#include "platform/Failure.h"

#include <QTemporaryFile>
#include <QtGlobal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace ripple::test {
namespace {

using testing::HasSubstr;

// Everything written to file descriptor 2 while it lives, the libraries'
// own prints past Qt's message handler included.
class StandardErrorCapture {
public:
    // The order matters: the temporary file has a descriptor only once it is open, and the flush
    // sends text already buffered to the old place, not into the capture. The old descriptor 2 is
    // duplicated before dup2 replaces it, or there would be nothing to go back to.
    StandardErrorCapture() {
        EXPECT_TRUE(file_.open());
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    // Covers the way out where text() was never called, such as an exception the test does not
    // catch.
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture first, so what is printed afterwards goes to the real standard error. The
    // writes through descriptor 2 moved the offset it shares with file_, hence the seek back to
    // the start.
    std::string text() {
        restore();
        file_.seek(0);
        return file_.readAll().toStdString();
    }

private:
    void restore() {
        // Both text() and the destructor come here; the second call finds -1 and does nothing.
        if (saved_ < 0) return;
        // Flushed while descriptor 2 is still the file, or buffered text would escape the capture.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    // The duplicate of the real standard error while capturing, -1 once it has been put back.
    int saved_ = -1;
};

// A 6 x 4 grey picture: its image data chunk starts at byte 33, right after
// the header.
PngPicture grey() {
    PngPicture p;
    p.width = 6;
    p.height = 4;
    p.colourType = 0;
    p.bitDepth = 8;
    // Sample y * 6 + x holds ten times its index, so the last one, at (5, 3), is 23 * 10 = 230 and
    // still fits 8 bits.
    for (std::uint16_t i = 0; i < 24; ++i) p.samples.push_back(static_cast<std::uint16_t>(i * 10));
    return p;
}

// Edits names and data before the file is put together, so a changed chunk is refused for its
// content. The checksum cases change the encoded bytes instead.
Bytes changedChunks(const PngPicture& p, const std::function<void(std::vector<PngChunk>&)>& change) {
    std::vector<PngChunk> chunks = p.chunks();
    change(chunks);
    return PngPicture::assemblePng(chunks);
}

// The reference points into the vector: inserting or erasing chunks may invalidate it. A missing
// name throws while the case's file is being made, outside the test's try block, so a mistake in a
// case is not taken for a refusal.
PngChunk& chunkNamed(std::vector<PngChunk>& chunks, const std::string& name) {
    for (PngChunk& c : chunks)
        if (c.name == name) return c;
    throw std::logic_error("no chunk " + name);
}

Bytes greyWith(const std::function<void(std::vector<PngChunk>&)>& change) { return changedChunks(grey(), change); }

// Takes the rows uncompressed, each with its filter byte, so that a case can break the rows inside
// a sound zlib stream.
Bytes imageDataOf(const Bytes& raw) {
    return greyWith([&](std::vector<PngChunk>& c) { chunkNamed(c, "IDAT").data = zlibStream(raw); });
}

// The rows of grey() as the file holds them, filter type first.
Bytes greyRows() {
    // A row takes 7 bytes, the filter type 0 and six samples, so row y starts at 7 * y and the
    // whole is 28 bytes.
    Bytes raw;
    for (std::uint8_t y = 0; y < 4; ++y) {
        raw.push_back(0);
        for (std::uint8_t x = 0; x < 6; ++x) raw.push_back(static_cast<std::uint8_t>((y * 6 + x) * 10));
    }
    return raw;
}

Bytes jpegWithUndefinedQuantizationTable() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    Bytes jpeg = encodeWithQt(image, "jpeg");
    // The frame header's first component names table 3, which the file
    // does not define.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            // From the marker: 2 bytes of marker, 2 of length, 1 of precision, 4 of height and
            // width and 1 component count put the first component at i + 10. Its identifier and
            // sampling factors come first, its table number at i + 12.
            jpeg[i + 12] = 3;
            break;
        }
    return jpeg;
}

// A JPEG whose scan stops halfway, followed by its end marker.
Bytes jpegWithScanCutShort() {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    Bytes jpeg = encodeWithQt(image, "jpeg");
    // Drops half of what lies beyond the first 200 bytes: 2200 bytes would become 1200. The
    // picture must encode to more than 200 bytes, as the subtraction is unsigned.
    jpeg.resize(jpeg.size() - (jpeg.size() - 200) / 2);
    // With the end marker back in place the file looks closed, and it is the decoder that finds
    // the scan too short.
    jpeg.insert(jpeg.end(), {0xff, 0xd9});
    return jpeg;
}

// Each file is built only when its test runs. The reason is matched as a substring, so it may stop
// before a part that depends on the compressor, such as a row number or an exact length.
std::vector<FaultCase> cases() {
    return {
        {"ImageDataChecksum",
         [] {
             Bytes png = grey().encode();
             // A chunk's data follows 4 bytes of length and 4 of name; one bit of its fourth byte
             // is flipped and the stored checksum left alone.
             png[33 + 8 + 3] ^= 0x01;
             return png;
         },
         "chunk IDAT at byte 33 is damaged (wrong checksum)"},
        {"HeaderChecksum",
         [] {
             Bytes png = grey().encode();
             // The last byte of the width: 6 becomes 7, a plausible size, so only the checksum
             // gives it away.
             png[8 + 8 + 3] ^= 0x01;
             return png;
         },
         "chunk IHDR at byte 8 is damaged (wrong checksum)"},
        {"AncillaryChecksum",
         [] {
             Bytes png = greyWith([](std::vector<PngChunk>& c) { c.insert(c.begin() + 1, {"tEXt", {'a', 0, 'b'}}); });
             png[33 + 8] ^= 0x01;
             return png;
         },
         "chunk tEXt at byte 33 is damaged (wrong checksum)"},
        {"ImageDataCutShort",
         [] {
             return greyWith([](std::vector<PngChunk>& c) {
                 Bytes& data = chunkNamed(c, "IDAT").data;
                 data.resize(data.size() / 2);
             });
         },
         "file is truncated (the image data ends in row"},
        {"ImageDataMissingRows",
         [] {
             Bytes raw = greyRows();
             // Takes off one whole row: 21 of 28 bytes remain, three full rows, and the data ends
             // where the fourth should begin.
             raw.resize(raw.size() - 7);
             return imageDataOf(raw);
         },
         "file is truncated (the image data ends in row 4 of 4)"},
        {"NoImageData", [] { return greyWith([](std::vector<PngChunk>& c) { c.erase(c.begin() + 1); }); },
         "no image data"},
        {"ImageDataNotInflatable",
         [] { return greyWith([](std::vector<PngChunk>& c) { chunkNamed(c, "IDAT").data[0] ^= 0x0f; }); },
         "image data is corrupt (incorrect header check)"},
        {"UnknownFilterType",
         [] {
             Bytes raw = greyRows();
             // The filter byte of the row with index 2, which the message counts as row 3. PNG
             // defines the types 0 to 4.
             raw[7 * 2] = 7;
             return imageDataOf(raw);
         },
         "row 3 of the image data has unknown filter type 7"},
        {"MalformedChunkName",
         [] { return greyWith([](std::vector<PngChunk>& c) { chunkNamed(c, "IDAT").name = "ID@T"; }); },
         "malformed chunk name at byte 33"},
        {"ChunkLongerThanTheFile",
         [] {
             Bytes png = grey().encode();
             // The length is big-endian, so this byte adds 0x100000 = 1048576 to it; the reason
             // keeps only the digits that the chunk's real length does not change.
             png[33 + 1] = 0x10;
             return png;
         },
         "file is truncated (chunk IDAT at byte 33 needs 1048"},
        {"ImpossibleChunkLength",
         [] {
             Bytes png = grey().encode();
             // Sets the top bit of the length, beyond the 2^31 - 1 that PNG allows, so it is
             // refused as impossible and not as truncated.
             png[33] = 0x80;
             return png;
         },
         "chunk IDAT at byte 33 declares an impossible length"},
        {"UnknownCriticalChunk",
         [] { return greyWith([](std::vector<PngChunk>& c) {
                  // The capital first letter is what marks a chunk as critical in PNG.
                  c.insert(c.begin() + 1, {"ABCD", {1, 2}});
              }); },
         "unknown critical chunk ABCD at byte 33"},
        {"HeaderNotFirst",
         [] { return greyWith([](std::vector<PngChunk>& c) {
                  c.insert(c.begin(), {"tEXt", {'a', 0, 'b'}});
              }); },
         "the first chunk is tEXt, not the header"},
        {"ImpossibleDepth",
         [] {
             return greyWith([](std::vector<PngChunk>& c) {
                 // Bytes 8 and 9 follow the width and height: bit depth and colour type. Colour
                 // type 2 allows only 8 and 16 bits.
                 chunkNamed(c, "IHDR").data[8] = 4;
                 chunkNamed(c, "IHDR").data[9] = 2;
             });
         },
         "unsupported colour type 2 at 4 bits"},
        {"PaletteMissing", [] { return greyWith([](std::vector<PngChunk>& c) { chunkNamed(c, "IHDR").data[9] = 3; }); },
         "image data before the palette"},
        {"ImageDataSplit",
         [] {
             return greyWith([](std::vector<PngChunk>& c) {
                 Bytes& data = chunkNamed(c, "IDAT").data;
                 // Copied before the resize below throws these bytes away. The insertion comes
                 // last, since it may leave the reference data dangling.
                 const Bytes rest(data.begin() + 10, data.end());
                 data.resize(10);
                 c.insert(c.begin() + 2, {{"tEXt", {'a', 0, 'b'}}, {"IDAT", rest}});
             });
         },
         "image data is split by other chunks"},
        {"JpegUndefinedTable", jpegWithUndefinedQuantizationTable,
         "cannot be decoded (Quantization table 0x03 was not defined)"},
        {"JpegScanCutShort", jpegWithScanCutShort,
         "cannot be decoded (Corrupt JPEG data: premature end of data segment)"},
    };
}

class BrokenPicture : public testing::TestWithParam<FaultCase> {};

TEST_P(BrokenPicture, FailsWithTheReasonAndPrintsNothing) {
    const FaultCase& c = GetParam();
    // Made before the capture starts, so that nothing the encoder prints counts against the
    // loader.
    const Bytes file = c.file();
    StandardErrorCapture captured;
    std::string message;
    try {
        // Should the load succeed, message stays empty and the reason is not found in it, which
        // fails the test.
        load(file, 8, 8, 32);
    } catch (const Failure& failure) {
        message = failure.what();
    }
    EXPECT_EQ(captured.text(), "");
    EXPECT_THAT(message, HasSubstr(c.reason));
}

INSTANTIATE_TEST_SUITE_P(Loader, BrokenPicture, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

TEST(LibraryWarning, PictureLoadsQuietly) {
    // A gamma chunk of the wrong length: the library warns and ignores it.
    const Bytes png = greyWith([](std::vector<PngChunk>& c) { c.insert(c.begin() + 1, {"gAMA", {1, 2}}); });
    StandardErrorCapture captured;
    const auto surface = load(png, 6, 4, 32);
    EXPECT_EQ(captured.text(), "");
    // Loaded at its own 6 x 4 size, so the last pixel is the last sample, 230, and the bad gamma
    // chunk has not altered it.
    EXPECT_EQ(pixel32(*surface, 5, 3), (Colour{230, 230, 230}));
}

// Global because Qt's message handler is a plain function pointer and can carry no state.
std::vector<std::string> forwarded;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    forwarded.push_back(message.toStdString());
}

TEST(LibraryWarning, HandlerOfBeforeIsBackAfterAFailure) {
    // Needed when the test is repeated in one process, where the earlier message would still be
    // here.
    forwarded.clear();
    const QtMessageHandler before = qInstallMessageHandler(recordMessage);
    EXPECT_THROW(load(jpegWithUndefinedQuantizationTable(), 8, 8, 32), Failure);
    qWarning("after the load");
    // Put back before the check. The list must hold the later warning alone: the load's own
    // messages did not reach this handler, and the handler was back in place after the exception.
    qInstallMessageHandler(before);
    EXPECT_THAT(forwarded, testing::ElementsAre("after the load"));
}

} // namespace
} // namespace ripple::test
