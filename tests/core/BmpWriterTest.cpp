/*
 * Checks the writer of 8-bit indexed BMP files by writing small pictures into a temporary
 * directory and reading the raw bytes back. A file holds 14 bytes of file header, 40 of info
 * header and 1024 of colour table, so its pixels start at byte 1078. The later tests turn to the
 * directory: an old file is replaced, and a write that fails throws Failure and leaves no stray
 * file behind.
 */
#include "tests/support/BmpBytes.h"
#include "tests/support/TempDir.h"

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <string>

namespace ripple::test {
namespace {

// A picture whose every byte tells where it came from, in a grid whose pitch
// is wider than its rows, as a locked surface's is.
struct Picture {
    std::int32_t width;
    std::int32_t height;
    // Must stay declared before grid, which takes its data pointer. The 16 bytes past each row
    // keep the value 0xEE, so a writer that took them for pixels or padding would be caught.
    std::vector<std::uint8_t> storage;
    ByteGrid grid;
    Picture(std::int32_t w, std::int32_t h)
        : width(w), height(h), storage(static_cast<std::size_t>((w + 16) * h), 0xEE),
          grid(storage.data(), w + 16, w, h) {
        // Pixel (4, 2) holds 16 * 2 + 4 = 36, for example. The largest value used here is 49, at
        // (17, 2), so no pixel looks like the 0xEE filler.
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) grid(x, y) = static_cast<std::uint8_t>(16 * y + x);
    }
};

TEST(BmpWriter, HeaderFieldsAndColourTable) {
    TempDir dir;
    const Picture picture(5, 3);
    writeIndexedBmp(dir.path() / "p.bmp", picture.grid, defaultPalette());
    const Bytes file = readBytes(dir.path() / "p.bmp");

    // Rows of 5 pixels are padded to 8 bytes, so the three of them take the 24 bytes also expected
    // as the image size.
    ASSERT_EQ(file.size(), 14u + 40u + 1024u + 8u * 3u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(get32(file, field::kFileSize), file.size());
    EXPECT_EQ(get32(file, 6), 0u); // reserved
    EXPECT_EQ(get32(file, field::kPixelOffset), 1078u);
    EXPECT_EQ(get32(file, field::kInfoSize), 40u);
    EXPECT_EQ(get32(file, field::kWidth), 5u);
    EXPECT_EQ(get32(file, field::kHeight), 3u); // positive: bottom-up
    EXPECT_EQ(get16(file, field::kPlanes), 1u);
    EXPECT_EQ(get16(file, field::kBitCount), 8u);
    EXPECT_EQ(get32(file, field::kCompression), 0u);
    EXPECT_EQ(get32(file, field::kImageSize), 24u);
    EXPECT_EQ(get32(file, field::kColoursUsed), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        const Colour c = defaultPalette()[i];
        const std::size_t at = field::kColourTable + 4 * i;
        // The table stores blue, green, red and a zero byte, so the colour is put together from
        // the third byte back to the first.
        EXPECT_EQ((Colour{file[at + 2], file[at + 1], file[at]}), c) << "entry " << i;
        EXPECT_EQ(file[at + 3], 0) << "entry " << i;
    }
}

TEST(BmpWriter, RowsAreStoredBottomUpAndPaddedWithZeros) {
    // The widths cover each possible padding: 1 needs three zero bytes, 18 needs two, 3 and 5 need
    // one and three, and 4 needs none.
    for (const std::int32_t width : {1, 3, 4, 5, 18}) {
        SCOPED_TRACE("width " + std::to_string(width));
        TempDir dir;
        const Picture picture(width, 3);
        writeIndexedBmp(dir.path() / "p.bmp", picture.grid, defaultPalette());
        const Bytes file = readBytes(dir.path() / "p.bmp");
        // Rounds up to a multiple of four: 5 gives 8 and 18 gives 20.
        const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
        ASSERT_EQ(file.size(), 1078 + 3 * stride);
        for (std::size_t stored = 0; stored < 3; ++stored) {
            // The first stored row is the picture's bottom one, so stored 0, 1, 2 are compared
            // with y 2, 1, 0.
            const std::int32_t y = 2 - static_cast<std::int32_t>(stored);
            const std::size_t row = 1078 + stored * stride;
            for (std::int32_t x = 0; x < width; ++x)
                EXPECT_EQ(file[row + static_cast<std::size_t>(x)], picture.grid(x, y));
            for (std::size_t pad = static_cast<std::size_t>(width); pad < stride; ++pad) EXPECT_EQ(file[row + pad], 0);
        }
    }
}

TEST(BmpWriter, ReplacesAnExistingFileAndLeavesNothingElse) {
    TempDir dir;
    writeBytes(dir.path() / "p.bmp", Bytes(10, 'x'));
    const Picture picture(4, 2);
    writeIndexedBmp(dir.path() / "p.bmp", picture.grid, defaultPalette());
    EXPECT_EQ(readBytes(dir.path() / "p.bmp").size(), 1078u + 8u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"p.bmp"});
}

TEST(BmpWriter, MissingDirectoryIsAFailureNamingTheFile) {
    TempDir dir;
    const Picture picture(4, 2);
    const std::filesystem::path target = dir.path() / "absent" / "p.bmp";
    try {
        writeIndexedBmp(target, picture.grid, defaultPalette());
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find(target.string()), std::string::npos) << failure.what();
    }
    // The writer must not create the absent directory on its way to failing.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The temporary file is complete by then, so this checks that it is removed.
TEST(BmpWriter, FailedRenameLeavesNoTemporaryFile) {
    TempDir dir;
    // A directory that is not empty stands under the target's name, and a file cannot be renamed
    // over it.
    std::filesystem::create_directories(dir.path() / "p.bmp" / "inside");
    const Picture picture(4, 2);
    EXPECT_THROW(writeIndexedBmp(dir.path() / "p.bmp", picture.grid, defaultPalette()), Failure);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"p.bmp"});
}

} // namespace
} // namespace ripple::test
