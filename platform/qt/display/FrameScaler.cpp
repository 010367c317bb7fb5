#include "platform/qt/display/FrameScaler.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <cstring>

namespace ripple::qt {

namespace {

std::array<std::uint32_t, 256> makePaletteWords() {
    std::array<std::uint32_t, 256> words{};
    const Palette& p = defaultPalette();
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = 0xFF000000u | std::uint32_t{p[i].r} << 16 | std::uint32_t{p[i].g} << 8 | std::uint32_t{p[i].b};
    return words;
}

// RGB565 to 0xFFRRGGBB, widening each channel by repeating its top bits so
// that full intensity stays full (31 -> 255, 63 -> 255).
inline std::uint32_t wordFrom565(std::uint16_t v) {
    const std::uint32_t r = (v >> 11) & 31u, g = (v >> 5) & 63u, b = v & 31u;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Nearest neighbour at pixel centres: target pixel i of n samples source
// pixel floor((i + 1/2) * sourceCount / n).
void sampleMap(std::vector<std::int32_t>& map, std::int32_t n, std::int32_t sourceCount) {
    map.resize(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        map[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((2 * i + 1) * sourceCount / (2 * std::int64_t{n}));
}

// One row of the picture; the converter is inlined per depth.
template <typename Convert>
void scaleRow(std::uint32_t* out, const std::int32_t* columns, std::int32_t n, Convert convert) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = convert(columns[i]);
}

} // namespace

const std::array<std::uint32_t, 256>& paletteWords() {
    static const std::array<std::uint32_t, 256> words = makePaletteWords();
    return words;
}

FrameFit fitFrame(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t targetWidth,
                  std::int32_t targetHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
    FrameFit f;
    // Compare the aspect ratios exactly, in integers.
    if (std::int64_t{sourceWidth} * targetHeight <= std::int64_t{targetWidth} * sourceHeight) {
        f.height = targetHeight;
        f.width = static_cast<std::int32_t>(std::int64_t{sourceWidth} * targetHeight / sourceHeight);
    } else {
        f.width = targetWidth;
        f.height = static_cast<std::int32_t>(std::int64_t{sourceHeight} * targetWidth / sourceWidth);
    }
    f.x = (targetWidth - f.width) / 2;
    f.y = (targetHeight - f.height) / 2;
    return f;
}

void FrameScaler::prepare(const MemorySurface& source, QImage& target) {
    sourceWidth_ = source.width();
    sourceHeight_ = source.height();
    sourceBits_ = source.bitsPerPixel();
    targetWidth_ = target.width();
    targetHeight_ = target.height();
    fit_ = fitFrame(sourceWidth_, sourceHeight_, targetWidth_, targetHeight_);
    sampleMap(sourceColumn_, fit_.width, sourceWidth_);
    sampleMap(sourceRow_, fit_.height, sourceHeight_);
    target.fill(0xFF000000u);
}

void FrameScaler::render(const MemorySurface& source, QImage& target) {
    if (target.format() != QImage::Format_RGB32) throw Failure("present: the target image is not 32-bit RGB");
    if (source.width() != sourceWidth_ || source.height() != sourceHeight_ || source.bitsPerPixel() != sourceBits_ ||
        target.width() != targetWidth_ || target.height() != targetHeight_)
        prepare(source, target);
    if (fit_.width == 0) return;

    // bits() once: every further access goes through these pointers, so the
    // image is detached (if ever) only here.
    std::uint8_t* const targetBits = target.bits();
    const std::ptrdiff_t targetPitch = target.bytesPerLine();
    const std::size_t rowBytes = static_cast<std::size_t>(fit_.width) * sizeof(std::uint32_t);
    const std::int32_t* const columns = sourceColumn_.data();
    const std::uint32_t* const palette = paletteWords().data();

    std::int32_t previousSource = -1;
    const std::uint32_t* previousOut = nullptr;
    for (std::int32_t j = 0; j < fit_.height; ++j) {
        auto* out = reinterpret_cast<std::uint32_t*>(targetBits + (fit_.y + j) * targetPitch) + fit_.x;
        const std::int32_t sy = sourceRow_[static_cast<std::size_t>(j)];
        if (sy == previousSource) {
            // Enlarged rows repeat: copy the row just made.
            std::memcpy(out, previousOut, rowBytes);
        } else {
            const std::uint8_t* in = source.bits() + sy * source.pitch();
            switch (sourceBits_) {
            case 8:
                scaleRow(out, columns, fit_.width, [in, palette](std::int32_t x) { return palette[in[x]]; });
                break;
            case 16: {
                const auto* in16 = reinterpret_cast<const std::uint16_t*>(in);
                scaleRow(out, columns, fit_.width, [in16](std::int32_t x) { return wordFrom565(in16[x]); });
                break;
            }
            default: {
                const auto* in32 = reinterpret_cast<const std::uint32_t*>(in);
                scaleRow(out, columns, fit_.width, [in32](std::int32_t x) { return in32[x] | 0xFF000000u; });
                break;
            }
            }
            previousSource = sy;
        }
        previousOut = out;
    }
}

} // namespace ripple::qt
