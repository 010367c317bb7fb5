/*
 * Turns a frame of palette indices or 32-bit words into separate luma and colour difference
 * planes. The weights are worked out at compile time as fixed-point integers, so the loop does no
 * floating-point work. The pixel form is chosen once per frame, then the picture is walked in 2x2
 * blocks, each giving four luma samples and one sample in each colour plane.
 */
#include "exporter/YuvConversion.h"

#include "platform/qt/display/presenting/FrameScaler.h"

#include <cmath>

namespace ripple::exporter {

namespace {

// BT.709's weights of red and blue in luma.
constexpr double kRed = 0.2126;
constexpr double kBlue = 0.0722;
constexpr double kGreen = 1 - kRed - kBlue;
constexpr double kLumaScale = 219.0 / 255.0;   // 0..255 onto 16..235
constexpr double kChromaScale = 224.0 / 255.0; // -0.5..0.5 onto 16..240
constexpr int kShift = 16;

// The cast cuts towards zero, so half is added away from zero first to round negative weights as
// well as positive ones.
constexpr std::int32_t fixed(double value) {
    return static_cast<std::int32_t>(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5));
}

// Each row's weights in 65536ths. The green weight of the colour
// differences is what makes the row sum to zero, so a grey has none.
struct Weights {
    std::int32_t r, g, b;
};
constexpr Weights kY{fixed(kRed * kLumaScale), fixed(kGreen* kLumaScale), fixed(kBlue* kLumaScale)};
// Blue minus luma reaches at most 1 - kBlue either way, so dividing by twice that brings it to
// -0.5..0.5; kVb does the same with red.
constexpr std::int32_t kUr = fixed(-kRed / (2 * (1 - kBlue)) * kChromaScale);
constexpr std::int32_t kUb = fixed(0.5 * kChromaScale);
constexpr Weights kU{kUr, -kUr - kUb, kUb};
constexpr std::int32_t kVb = fixed(-kBlue / (2 * (1 - kRed)) * kChromaScale);
constexpr std::int32_t kVr = fixed(0.5 * kChromaScale);
constexpr Weights kV{kVr, -kVr - kVb, kVb};

// The black level of 16, plus one half so that the shift rounds. White gives 255 * 56284 + 1081344
// = 15433764, which shifts down to 235.
constexpr std::int32_t kLumaOffset = (16 << kShift) + (1 << (kShift - 1));
// Colour differences are taken from the sum of four pixels: two more bits.
constexpr std::int32_t kChromaOffset = (128 << (kShift + 2)) + (1 << (kShift + 1));

struct Rgb {
    std::int32_t r, g, b;
};

std::uint8_t luma(Rgb c) {
    return static_cast<std::uint8_t>((kY.r * c.r + kY.g * c.g + kY.b * c.b + kLumaOffset) >> kShift);
}

// sum holds four pixels, so the two extra bits of shift do the averaging. A grey leaves only the
// offset, 128; four pure blue pixels give 1020 * 28784 + 33685504, which shifts down to 240 for
// kU.
std::uint8_t chroma(const Weights& w, Rgb sum) {
    return static_cast<std::uint8_t>((w.r * sum.r + w.g * sum.g + w.b * sum.b + kChromaOffset) >> (kShift + 2));
}

// The top byte of the word is ignored.
Rgb unpack(std::uint32_t word) {
    return {static_cast<std::int32_t>(word >> 16 & 0xFF), static_cast<std::int32_t>(word >> 8 & 0xFF),
            static_cast<std::int32_t>(word & 0xFF)};
}

// A pixel as a word, through the palette when they are indices.
template <bool Indexed>
std::uint32_t wordAt(const std::uint32_t* palette, const std::uint8_t* row, std::int32_t x) {
    if constexpr (Indexed) return palette[row[x]];
    else return reinterpret_cast<const std::uint32_t*>(row)[x];
}

template <bool Indexed>
void convert(const FramePixels& frame, const YuvPlanes& planes) {
    const std::uint32_t* palette = qt::paletteWords().data();
    for (std::int32_t y = 0; y < frame.height; y += 2) {
        const std::uint8_t* top = frame.row(y);
        // Reads one row past y, as the inner loop reads one pixel past x, which is why both sides
        // must be even.
        const std::uint8_t* bottom = frame.row(y + 1);
        std::uint8_t* yTop = planes.y + y * planes.yPitch;
        std::uint8_t* yBottom = yTop + planes.yPitch;
        std::uint8_t* u = planes.u + y / 2 * planes.uPitch;
        std::uint8_t* v = planes.v + y / 2 * planes.vPitch;
        for (std::int32_t x = 0; x < frame.width; x += 2) {
            const Rgb a = unpack(wordAt<Indexed>(palette, top, x));
            const Rgb b = unpack(wordAt<Indexed>(palette, top, x + 1));
            const Rgb c = unpack(wordAt<Indexed>(palette, bottom, x));
            const Rgb d = unpack(wordAt<Indexed>(palette, bottom, x + 1));
            yTop[x] = luma(a);
            yTop[x + 1] = luma(b);
            yBottom[x] = luma(c);
            yBottom[x + 1] = luma(d);
            // Left undivided, so that rounding happens only once, in chroma.
            const Rgb sum{a.r + b.r + c.r + d.r, a.g + b.g + c.g + d.g, a.b + b.b + c.b + d.b};
            u[x / 2] = chroma(kU, sum);
            v[x / 2] = chroma(kV, sum);
        }
    }
}

} // namespace

void convertToYuv420(const FramePixels& frame, const YuvPlanes& planes) {
    if (frame.indexed) convert<true>(frame, planes);
    else convert<false>(frame, planes);
}

} // namespace ripple::exporter
