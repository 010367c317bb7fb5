/*
 * Draws text into memory surfaces of 8, 16 and 32 bits per pixel and checks the pixels that
 * result. The Text fixture reaches the shared TextRenderer and reads raw values back: valueAt
 * reads one pixel, inkOf gathers those that differ from a known background, and nextTo looks at a
 * pixel's neighbours. The last fixture goes through a back buffer's DrawText instead, where colour
 * and transparency are set on the surface before the call.
 */
#include "DisplayTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/qt/windows/TextRenderer.h"
#include "tests/support/AllocationCount.h"

#include <QFile>
#include <QFontInfo>

#include <cstring>
#include <optional>
#include <set>

namespace ripple::qt::test {
namespace {

class Text : public ::testing::Test {
protected:
    TextRenderer& text() { return TextRenderer::instance(); }

    // Copies only the pixel's own bytes into a zeroed value, so one reader serves all three
    // depths. Rows are found by the pitch, which need not equal the width in bytes. The caller
    // keeps x and y on the surface; nothing here checks them.
    static std::uint32_t valueAt(const MemorySurface& s, int x, int y) {
        std::uint32_t v = 0;
        std::memcpy(&v, s.bits() + y * s.pitch() + x * s.bytesPerPixel(), static_cast<std::size_t>(s.bytesPerPixel()));
        return v;
    }

    // Pixels of s whose value differs from background, as a count, and their
    // bounds; given only, just the pixels of that value.
    struct Ink {
        int count = 0;
        // The bounds start inside out, so the first pixel found sets all four. Where no pixel
        // counts, left and top stay huge and right and bottom stay -1.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        std::set<std::uint32_t> values;
    };
    static Ink inkOf(const MemorySurface& s, std::uint32_t background, std::optional<std::uint32_t> only = {}) {
        Ink ink;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                const std::uint32_t v = valueAt(s, x, y);
                // The background is skipped before only is looked at, so asking for the
                // background's own value counts nothing.
                if (v == background || (only && v != *only)) continue;
                ++ink.count;
                ink.values.insert(v);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        return ink;
    }

    // Whether a pixel of value is among the eight around (x, y).
    static bool nextTo(const MemorySurface& s, int x, int y, std::uint32_t value) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                // Neighbours beyond the surface are passed over, which lets callers ask about
                // pixels on its edge.
                if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < s.width() && ny < s.height() &&
                    valueAt(s, nx, ny) == value)
                    return true;
            }
        return false;
    }
};

TEST_F(Text, TheFontIsTheBuiltInDejaVuSans) {
    EXPECT_TRUE(QFile::exists(":/ripple/fonts/DejaVuSans.ttf"));
    // QFontInfo tells which font was really matched; QFont::family() would only repeat the name
    // asked for.
    EXPECT_EQ(QFontInfo(text().font()).family(), "DejaVu Sans");
    // The strategy is a set of flags, so the one bit is masked out and others may be set beside
    // it.
    EXPECT_EQ(text().font().styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
}

TEST_F(Text, WhiteOnAnEightBitSurfaceIsPaletteIndex215OutlinedInBlackWithTheBackgroundKept) {
    MemorySurface s(320, 40, 8);
    fill(s, 7);
    text().draw(s, 10, 5, "Frames per Second 060.000", kWhite, true);
    // crisp: no blended indexes, only the text's and its outline's
    EXPECT_EQ(inkOf(s, 7).values, (std::set<std::uint32_t>{kPaletteBlack, kPaletteWhite}));
    // Only the text's own colour is measured: the outline may lie a pixel outside the position
    // given, at x = 9 or y = 4, and would break the bounds below.
    const Ink ink = inkOf(s, 7, kPaletteWhite);
    EXPECT_GT(ink.count, 100);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 5);
    EXPECT_LT(ink.bottom, 5 + text().lineHeight());
    EXPECT_GT(ink.right, 150); // one line, left to right
}

TEST_F(Text, OtherColoursAreTheNearestPaletteEntry) {
    MemorySurface s(100, 30, 8);
    text().draw(s, 0, 0, "Ag", Colour{250, 10, 10}, true);
    EXPECT_EQ(inkOf(s, 0).values, std::set<std::uint32_t>{nearestPaletteIndex(Colour{250, 10, 10})});
}

TEST_F(Text, SixteenAndThirtyTwoBitSurfacesGetTheColourInTheirFormat) {
    MemorySurface s16(100, 30, 16);
    text().draw(s16, 0, 0, "Ag", Colour{255, 255, 255}, true);
    // Black is 0x0000 in this format, the same as the cleared surface, so the outline is not
    // counted and white alone is left.
    EXPECT_EQ(inkOf(s16, 0).values, std::set<std::uint32_t>{0xFFFF});
    MemorySurface s32(100, 30, 32);
    text().draw(s32, 0, 0, "Ag", Colour{0x12, 0x34, 0x56}, true);
    // The text's colour and its outline's black, whose alpha differs from the
    // cleared surface's.
    std::set<std::uint32_t> rgb;
    for (const std::uint32_t v : inkOf(s32, 0).values) rgb.insert(v & 0xFFFFFFu);
    EXPECT_EQ(rgb, (std::set<std::uint32_t>{0x000000u, 0x123456u}));
}

// The readout is drawn without a background over whatever picture there is.
struct OutlineCase {
    std::int32_t bitsPerPixel;
    std::uint8_t whiteByte; // every byte of a white pixel
    std::uint32_t white;
    std::uint32_t black;
    std::uint32_t red;
};

TEST_F(Text, AOnePixelBlackOutlineSurroundsTheTextOnAWhitePicture) {
    // Red is Colour{250, 10, 10} in each format. In 16 bits, 5-6-5, that is 250 >> 3 = 31, 10 >> 2
    // = 2 and 10 >> 3 = 1, packed as 0xF800 + 0x40 + 0x01 = 0xF841. In 32 bits the top byte is
    // 0xFF.
    const OutlineCase cases[] = {
        {8, kPaletteWhite, kPaletteWhite, kPaletteBlack, nearestPaletteIndex(Colour{250, 10, 10})},
        {16, 0xFF, 0xFFFF, 0x0000, 0xF841},
        {32, 0xFF, 0xFFFFFFFF, 0xFF000000, 0xFFFA0A0A},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        MemorySurface red(200, 40, c.bitsPerPixel);
        fill(red, c.whiteByte);
        text().draw(red, 10, 10, "Frames 060.000", Colour{250, 10, 10}, true);
        EXPECT_EQ(inkOf(red, c.white).values, (std::set<std::uint32_t>{c.black, c.red}));
        int redPixels = 0;
        for (int y = 0; y < red.height(); ++y)
            for (int x = 0; x < red.width(); ++x) {
                const std::uint32_t v = valueAt(red, x, y);
                if (v == c.red) {
                    ++redPixels;
                    // Nothing of the picture touches the text: black between.
                    EXPECT_FALSE(nextTo(red, x, y, c.white)) << x << "," << y;
                } else if (v == c.black) {
                    EXPECT_TRUE(nextTo(red, x, y, c.red)) << "outline wider than a pixel at " << x << "," << y;
                }
            }
        // Without this, a renderer that drew nothing would pass the loop above.
        EXPECT_GT(redPixels, 100);

        // The readout's own white on white: the same outline, so it reads.
        MemorySurface white(200, 40, c.bitsPerPixel);
        fill(white, c.whiteByte);
        text().draw(white, 10, 10, "Frames 060.000", kWhite, true);
        bool sameOutline = true;
        for (int y = 0; y < red.height(); ++y)
            for (int x = 0; x < red.width(); ++x)
                sameOutline &= (valueAt(red, x, y) == c.black) == (valueAt(white, x, y) == c.black);
        EXPECT_TRUE(sameOutline);
        // White text cannot be told from the white picture, so what is counted here is the
        // outline.
        EXPECT_GT(inkOf(white, c.white).count, 100);
    }
}

TEST_F(Text, IsClippedToTheSurface) {
    MemorySurface whole(200, 40, 8);
    text().draw(whole, 20, 10, "Hello", kWhite, true);
    const int full = inkOf(whole, 0).count;
    // Hanging over every edge: some is drawn, nothing outside is touched
    // (the sanitizers would see a write outside the pixels).
    MemorySurface small(30, 12, 8);
    // The text's origin moves from (20, 10) to (-10, -6), so pixel (x, y) here matches (x + 30, y
    // + 16) on the whole line: (0, 0) here is (30, 16) there.
    text().draw(small, -10, -6, "Hello", kWhite, true);
    const int clipped = inkOf(small, 0).count;
    EXPECT_GT(clipped, 0);
    EXPECT_LT(clipped, full);
    // Exactly the part of the whole line that falls on it, ink and outline.
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            ASSERT_EQ(valueAt(small, x, y), valueAt(whole, x + 30, y + 16)) << x << "," << y;
    MemorySurface edge(30, 12, 8);
    text().draw(edge, 25, 8, "Hello", kWhite, true);
    // This and the next call lie wholly off the surface, beyond the far corner and before the near
    // one.
    text().draw(edge, 1000, 1000, "Hello", kWhite, true);
    text().draw(edge, -1000, -1000, "Hello", kWhite, true);
    EXPECT_LT(inkOf(edge, 0).count, full);
}

TEST_F(Text, WithoutTransparencyTheCellIsFilledBlackFirst) {
    MemorySurface s(200, 40, 8);
    // A value other than 0, so that a cell filled with black can be told from a surface left
    // alone.
    fill(s, 7);
    text().draw(s, 10, 5, "Hi", kWhite, false);
    EXPECT_EQ(s.bits()[6 * s.pitch() + 10], kPaletteBlack); // top-left of the cell
    EXPECT_EQ(s.bits()[0], 7);                              // outside the cell
}

TEST_F(Text, DrawingCharactersDrawnBeforeAllocatesNothing) {
    for (const int bits : {8, 16, 32}) {
        MemorySurface s(320, 40, bits);
        // Every character drawn below, drawn once first.
        text().draw(s, 10, 5, "Frames per Second 0123456789.", kWhite, false);
        // Counting starts after the surface is made and the characters have been drawn once at
        // this depth, since both may allocate. The strings below use no character that the first
        // one lacks.
        const ripple::test::AllocationCount drawing;
        text().draw(s, 10, 5, "Frames per Second 060.060", kWhite, false);
        // Starts left of the surface and runs over its bottom edge, with transparency on, so
        // clipping and outlining must not allocate either.
        text().draw(s, -4, 30, "Frames per Second 000.000", kWhite, true);
        EXPECT_EQ(drawing.count(), 0u) << bits << " bits";
    }
}

TEST_F(Text, MalformedUtf8DrawsReplacementsInsteadOfFailing) {
    MemorySurface s(200, 40, 8);
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that ends here too soon.
    EXPECT_NO_THROW(text().draw(s, 0, 0, "\xff\xc3", kWhite, true));
    EXPECT_NO_THROW(text().draw(s, 0, 0, "", kWhite, true));
}

class BackBufferText : public DisplayTest {};

TEST_F(BackBufferText, DrawTextUsesTheSurfacesColourAndTransparency) {
    takeScreen();
    makeChain();
    // A picture value that is neither the text's white nor the outline's black, so a blended or
    // stray pixel shows up in other.
    fill(dynamic_cast<MemorySurface&>(*back), 3);
    back->SetFontTransparency(true);
    back->SetForeColor(kWhite);
    back->DrawText(10, 460, "Frames per Second 060.000", false);
    int white = 0, outline = 0, other = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t v = byteAt(*back, x, y);
            if (v == kPaletteWhite) ++white;
            else if (v == kPaletteBlack) ++outline;
            else if (v != 3) ++other;
        }
    EXPECT_GT(white, 100);
    // Thin strokes have much edge for their area, so an outline that is missing or drawn only in
    // places falls short of half the white count.
    EXPECT_GT(outline, white / 2);
    EXPECT_EQ(other, 0);
    EXPECT_THROW(back->DrawText(0, 0, "x", true), Failure); // no current position
    DDSURFACEDESC2 d;
    // The lock is held across the next call, which has the same form as the one that drew above;
    // only the lock gives it a reason to be refused.
    back->Lock(RECT{0, 0, 640, 480}, d, DDLOCK_WAIT, 0);
    EXPECT_THROW(back->DrawText(0, 0, "x", false), Failure); // locked
    back->Unlock(RECT{0, 0, 640, 480});
}

} // namespace
} // namespace ripple::qt::test
