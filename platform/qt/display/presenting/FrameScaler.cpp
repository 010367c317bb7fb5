#include "platform/qt/display/presenting/FrameScaler.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include "platform/qt/display/presenting/ScalerKernels.h"
#include "platform/qt/display/presenting/StreamedStores.h"

#include <algorithm>
#include <cstring>

namespace ripple::qt {

namespace {

PaletteTables makePaletteTables() {
    PaletteTables tables{};
    const Palette& p = defaultPalette();
    for (std::size_t i = 0; i < tables.words.size(); ++i) {
        tables.words[i] = 0xFF000000u | std::uint32_t{p[i].r} << 16 | std::uint32_t{p[i].g} << 8 |
                          std::uint32_t{p[i].b};
        tables.levels[0][i] = p[i].b;
        tables.levels[1][i] = p[i].g;
        tables.levels[2][i] = p[i].r;
    }
    return tables;
}

// RGB565 to 0xFFRRGGBB, widening each channel by repeating its top bits so
// that full intensity stays full (31 -> 255, 63 -> 255).
inline std::uint32_t wordFrom565(std::uint16_t v) {
    const std::uint32_t r = (v >> 11) & 31u, g = (v >> 5) & 63u, b = v & 31u;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

} // namespace

const PaletteTables& paletteTables() {
    static const PaletteTables tables = makePaletteTables();
    return tables;
}

const std::array<std::uint32_t, 256>& paletteWords() { return paletteTables().words; }

FrameFit fitFrame(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t targetWidth,
                  std::int32_t targetHeight, FrameFitMode mode) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
    FrameFit f;
    // Compare the aspect ratios exactly, in integers. A source no wider
    // than the target fits its height, and covers it with its width.
    const bool narrower = std::int64_t{sourceWidth} * targetHeight <= std::int64_t{targetWidth} * sourceHeight;
    if (narrower == (mode == FrameFitMode::Contain)) {
        f.height = targetHeight;
        f.width = static_cast<std::int32_t>(std::int64_t{sourceWidth} * targetHeight / sourceHeight);
    } else {
        f.width = targetWidth;
        f.height = static_cast<std::int32_t>(std::int64_t{sourceHeight} * targetWidth / sourceWidth);
    }
    // Half the difference, rounded down whichever its sign.
    const auto halfDown = [](std::int32_t d) { return d >= 0 ? d / 2 : -((1 - d) / 2); };
    f.x = halfDown(targetWidth - f.width);
    f.y = halfDown(targetHeight - f.height);
    return f;
}

FrameScaler::FrameScaler(Instructions instructions) : instructions_(instructions), kernels_(&kernelsFor(instructions)) {
    if (!available(instructions))
        throw Failure(instructions == Instructions::Avx512Vbmi
                          ? "present: this processor cannot run the scaler's AVX-512 rows"
                          : "present: this processor cannot run the scaler's AVX2 rows");
}

void FrameScaler::setFitMode(FrameFitMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    modeChanged_ = true;
}

void FrameScaler::sampleAxis(AxisTaps& taps, std::int32_t screenCount, std::int32_t sourceCount, std::int32_t first,
                             std::int32_t count) {
    taps.begin.assign(static_cast<std::size_t>(count) + 1, 0);
    taps.source.clear();
    taps.weight.clear();
    // In units of 1/n of a source pixel (n screen pixels over c source
    // pixels), screen pixel i covers [i c, (i + 1) c] and source pixel k
    // covers [k n, (k + 1) n]: all whole numbers, so the weights are exact.
    // Indexes outside the part shown are skipped: each is sampled on its own.
    const std::int64_t n = screenCount, c = sourceCount;
    for (std::int64_t i = first; i < first + count; ++i) {
        const std::int64_t low = i * c, high = low + c;
        std::int64_t before = 0; // round(256 x share covered so far)
        for (std::int64_t k = low / n; k * n < high; ++k) {
            const std::int64_t covered = std::min((k + 1) * n, high) - low;
            const std::int64_t upTo = (512 * covered + c) / (2 * c);
            if (upTo == before) continue; // a sliver that rounds to nothing
            taps.source.push_back(static_cast<std::int32_t>(k));
            taps.weight.push_back(static_cast<std::uint16_t>(upTo - before));
            before = upTo;
        }
        taps.begin[static_cast<std::size_t>(i - first) + 1] = static_cast<std::int32_t>(taps.source.size());
    }
}

void FrameScaler::prepare(const MemorySurface& source, QImage& target) {
    sourceWidth_ = source.width();
    sourceHeight_ = source.height();
    sourceBits_ = source.bitsPerPixel();
    targetWidth_ = target.width();
    targetHeight_ = target.height();
    modeChanged_ = false;
    fit_ = fitFrame(sourceWidth_, sourceHeight_, targetWidth_, targetHeight_, mode_);
    const std::int32_t left = std::max(fit_.x, 0), top = std::max(fit_.y, 0);
    shown_ = {left, top, std::min(fit_.x + fit_.width, targetWidth_) - left,
              std::min(fit_.y + fit_.height, targetHeight_) - top};
    sampleAxis(columns_, fit_.width, sourceWidth_, left - fit_.x, shown_.width);
    sampleAxis(rows_, fit_.height, sourceHeight_, top - fit_.y, shown_.height);

    // Wide kernels read up to a block of sixteen past the last pixel they use.
    const std::size_t padded = static_cast<std::size_t>(sourceWidth_) + 16;
    const auto width = static_cast<std::size_t>(shown_.width);
    // The scale decides, not the part shown. Edges that no column shown
    // crosses keep weight 0, and no column takes their blends.
    enlargedAcross_ = fit_.width >= sourceWidth_;
    edgeWeights_.assign(padded, 0);
    spreadPick_.assign(width, 0);
    if (enlargedAcross_) {
        for (std::int32_t i = 0; i < shown_.width; ++i) {
            const std::size_t t = columns_.from(i);
            const auto k = static_cast<std::uint32_t>(columns_.source[t]);
            const bool acrossEdge = columns_.to(i) - t == 2;
            if (acrossEdge) edgeWeights_[k] = columns_.weight[t + 1];
            spreadPick_[static_cast<std::size_t>(i)] = k | (acrossEdge ? 0x80000000u : 0u);
        }
    }
    converted_.assign(padded, 0);
    blends_.assign(padded, 0);
    for (auto& row : across_) row.assign(width, 0);
    acrossRow_ = {-1, -1};
    groupCopies_.assign(enlargedAcross_ ? static_cast<std::size_t>(shown_.height) : 0, nullptr);
    sums_.assign(enlargedAcross_ ? 0 : 4 * width, 0);
    screenRow_.assign(width, 0);
    // Covering leaves no bars: every pixel of the target is the picture's.
    if (mode_ == FrameFitMode::Contain) target.fill(0xFF000000u);
}

const std::uint32_t* FrameScaler::convertedRow(const MemorySurface& source, std::int32_t y) {
    std::uint32_t* const out = converted_.data();
    const std::uint8_t* in = source.bits() + y * source.pitch();
    const std::int32_t width = sourceWidth_;
    switch (sourceBits_) {
    case 8: kernels_->lookUp(out, in, paletteTables(), static_cast<std::size_t>(width)); break;
    case 16: {
        const auto* in16 = reinterpret_cast<const std::uint16_t*>(in);
        for (std::int32_t x = 0; x < width; ++x) out[x] = wordFrom565(in16[x]);
        break;
    }
    default: {
        const auto* in32 = reinterpret_cast<const std::uint32_t*>(in);
        for (std::int32_t x = 0; x < width; ++x) out[x] = in32[x] | 0xFF000000u;
        break;
    }
    }
    return out;
}

const std::uint32_t* FrameScaler::convertedRowWithBlends(const MemorySurface& source, std::int32_t y) {
    const auto width = static_cast<std::size_t>(sourceWidth_);
    if (sourceBits_ == 8) {
        kernels_->lookUpWithBlends(converted_.data(), blends_.data(), source.bits() + y * source.pitch(),
                                   paletteTables(), edgeWeights_.data(), width);
        return converted_.data();
    }
    const std::uint32_t* const pixels = convertedRow(source, y);
    kernels_->blendAcross(blends_.data(), pixels, edgeWeights_.data(), width - 1);
    return pixels;
}

const std::uint32_t* FrameScaler::acrossRow(const MemorySurface& source, std::int32_t y) {
    // Screen rows ask for source rows in order, and each screen row for two
    // neighbours at most when enlarged, so a row is made once a frame, in a
    // row of our own that stays in the cache while the screen rows that
    // show it are written.
    const std::size_t slot = static_cast<std::size_t>(y) & 1u;
    std::uint32_t* const out = across_[slot].data();
    if (acrossRow_[slot] == y) return out;
    acrossRow_[slot] = y;
    if (enlargedAcross_) {
        const std::uint32_t* const pixels = convertedRowWithBlends(source, y);
        kernels_->spread(out, pixels, blends_.data(), spreadPick_.data(), static_cast<std::size_t>(shown_.width));
    } else {
        averageAcross(out, reinterpret_cast<const std::uint8_t*>(convertedRow(source, y)));
    }
    return out;
}

void FrameScaler::averageAcross(std::uint32_t* out, const std::uint8_t* row) const {
    // A picture narrower than its source: each screen pixel sums its taps.
    const std::int32_t* const begin = columns_.begin.data();
    const std::int32_t* const source = columns_.source.data();
    const std::uint16_t* const weight = columns_.weight.data();
    for (std::int32_t i = 0; i < shown_.width; ++i) {
        std::uint8_t bytes[4];
        for (std::size_t c = 0; c < 4; ++c) {
            std::uint32_t sum = 128;
            for (std::int32_t t = begin[i]; t < begin[i + 1]; ++t)
                sum += std::uint32_t{weight[t]} * row[4 * static_cast<std::size_t>(source[t]) + c];
            bytes[c] = static_cast<std::uint8_t>(sum >> 8);
        }
        std::memcpy(out + i, bytes, sizeof bytes);
    }
}

void FrameScaler::sumDown(const MemorySurface& source, std::int32_t j, std::uint32_t* out) {
    const std::size_t from = rows_.from(j), to = rows_.to(j);
    const auto width = static_cast<std::size_t>(shown_.width);
    std::uint16_t* const sums = sums_.data();
    const auto bytesOf = [](const std::uint32_t* row) { return reinterpret_cast<const std::uint8_t*>(row); };
    kernels_->weighDown(sums, bytesOf(acrossRow(source, rows_.source[from])), rows_.weight[from], 4 * width);
    for (std::size_t t = from + 1; t < to; ++t)
        kernels_->addDown(sums, bytesOf(acrossRow(source, rows_.source[t])), rows_.weight[t], 4 * width);
    kernels_->roundSums(reinterpret_cast<std::uint8_t*>(out), sums, 4 * width);
}

std::int32_t FrameScaler::writeRowsEndingAt(const MemorySurface& source, std::int32_t first) {
    const auto lastTap = [this](std::int32_t j) { return rows_.source[rows_.to(j) - 1]; };
    const auto taps = [this](std::int32_t j) { return rows_.to(j) - rows_.from(j); };
    const std::int32_t y = lastTap(first);
    // Only the first row can cross the edge above y: a row over two source
    // rows ends on the lower one, and the next row starts below the edge.
    std::uint32_t* blended = nullptr;
    std::uint32_t weight = 0;
    std::int32_t j = first;
    if (taps(j) == 2) {
        blended = screenRowAt(j);
        weight = rows_.weight[rows_.from(j) + 1];
        ++j;
    }
    std::size_t copies = 0;
    for (; j < shown_.height && taps(j) == 1 && lastTap(j) == y; ++j) groupCopies_[copies++] = screenRowAt(j);
    // Two taps are neighbours, so a row across the edge blends with row
    // y - 1, which the group before made across (acrossRow finds it, or
    // makes it if no screen row ended on it). Asked for first: making it
    // would use converted_.
    const std::uint32_t* const upper = blended != nullptr ? acrossRow(source, y - 1) : nullptr;
    const std::size_t slot = static_cast<std::size_t>(y) & 1u;
    acrossRow_[slot] = y;
    const std::uint32_t* const pixels = convertedRowWithBlends(source, y);
    kernels_->writeRows(RowGroup{across_[slot].data(), pixels, blends_.data(), spreadPick_.data(),
                                 static_cast<std::size_t>(shown_.width), blended, upper, weight, groupCopies_.data(),
                                 copies});
    return j;
}

void FrameScaler::render(const MemorySurface& source, QImage& target) {
    if (target.format() != QImage::Format_RGB32) throw Failure("present: the target image is not 32-bit RGB");
    if (source.width() != sourceWidth_ || source.height() != sourceHeight_ || source.bitsPerPixel() != sourceBits_ ||
        target.width() != targetWidth_ || target.height() != targetHeight_ || modeChanged_)
        prepare(source, target);
    if (shown_.width == 0 || shown_.height == 0) return;

    // bits() once: every further access goes through these pointers, so the
    // image is detached (if ever) only here.
    targetBits_ = target.bits();
    targetPitch_ = target.bytesPerLine();
    const auto width = static_cast<std::size_t>(shown_.width);
    acrossRow_ = {-1, -1}; // a new frame: nothing made yet

    // A screen row inside one source row is that row made across; a row
    // across an edge blends two of them; a row over more than two sums them
    // in a row of our own first. Each screen row is written once. Enlarged
    // across, the rows that end on one source row are written together, in
    // one pass where the processor allows.
    for (std::int32_t j = 0; j < shown_.height;) {
        const std::size_t t = rows_.from(j), taps = rows_.to(j) - t;
        if (enlargedAcross_ && taps <= 2) {
            j = writeRowsEndingAt(source, j);
            continue;
        }
        std::uint32_t* const out = screenRowAt(j);
        if (taps == 1) {
            kernels_->streamRow(out, acrossRow(source, rows_.source[t]), width);
        } else if (taps == 2) {
            const std::uint32_t* upper = acrossRow(source, rows_.source[t]);
            const std::uint32_t* lower = acrossRow(source, rows_.source[t + 1]);
            kernels_->streamBlendDown(out, upper, lower, rows_.weight[t + 1], width);
        } else {
            sumDown(source, j, screenRow_.data());
            kernels_->streamRow(out, screenRow_.data(), width);
        }
        ++j;
    }
    finishStreamedStores();
}

} // namespace ripple::qt
