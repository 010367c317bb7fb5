#pragma once

// Turns the front buffer of the emulated display into the picture on the
// monitor: each pixel converted to 32-bit colour (8-bit through the default
// palette, 16-bit as RGB565, 32-bit as XRGB8888) and scaled to the largest
// size that fits while keeping the aspect ratio, centred, with black around
// it; or, fitted to cover, to the smallest size that covers the target,
// centred, its edges cropped (see FrameFitMode).
//
// The scaling is sharp: every source pixel is a flat block, and only the one
// screen pixel at each boundary between two source pixels mixes the two, in
// proportion to how much of it each covers. At a whole-number scale that is
// nearest neighbour; below a scale of 1 each screen pixel is the average of
// the source pixels it covers. Both are one rule, applied per axis: screen
// pixel i of n, over a source axis of c pixels, covers source coordinates
// [i c / n, (i + 1) c / n], and each source pixel weighs what it covers.
//
// Rounding, exactly: per axis the weights are whole 256ths. Walking the
// source pixels under a screen pixel in order, each gets
// round(256 x share covered up to its far edge) - round(256 x share covered
// up to its near edge), so the weights sum to 256 and a pixel inside one
// source pixel gets exactly its colour. Each source row is first made
// across: per channel, the weighted sum of the source pixels under a screen
// column, divided by 256 and rounded to nearest; the screen row is then the
// weighted sum of those rows, divided by 256 and rounded to nearest. round(x)
// is floor(x + 1/2) throughout, halves going up. Rounding once across and
// once down keeps every sum within 16 bits, and makes a screen row across an
// edge from two finished rows.

#include "platform/MemorySurface.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ripple::qt {

struct ScalerKernels;

struct FrameFit {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const FrameFit&, const FrameFit&) = default;
};

// How a picture meets a target of another shape, keeping its aspect ratio
// either way: Contain, the largest size inside the target, black bars
// beside it; Cover, the smallest size over the whole target, the parts
// beyond its edges cropped (a wallpaper's fill).
enum class FrameFitMode { Contain, Cover };

// Where a source of sourceWidth x sourceHeight lands in a target of
// targetWidth x targetHeight pixels. The side that meets the target's is
// the target's; the other is the source's scaled by the same ratio and
// rounded down (which, covering, still reaches the target's edge). The
// offset is half the difference rounded down, so that the picture's centre
// is the target's or half a pixel above and left of it: covering, the
// rectangle starts at or before 0 and the odd pixel is cropped at the top
// or left.
FrameFit fitFrame(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t targetWidth,
                  std::int32_t targetHeight, FrameFitMode mode = FrameFitMode::Contain);

// The default palette as 0xFFRRGGBB words.
const std::array<std::uint32_t, 256>& paletteWords();

class FrameScaler {
public:
    // The instructions the rows are made with. Every choice writes the same
    // picture. Avx512Vbmi is AVX-512 with the palette looked up by VBMI's
    // byte permutations.
    enum class Instructions { Portable, Avx2, Avx512Vbmi };
    static bool available(Instructions instructions);
    // The widest this processor has.
    static Instructions best();
    // The choice of a scaler made without one (the sessions', the
    // exporter's, the benchmarks'): what the environment variable
    // RIPPLE_SCALER names, read once, portable, avx2 or avx512; else best().
    // A value that names none of them, or instructions this processor
    // cannot run, is said in one line on the standard error and gives
    // best(): a session is not refused for it.
    static Instructions chosen();
    // What a value of RIPPLE_SCALER chooses (null: unset), the line about a
    // value it cannot follow written to notes.
    static Instructions chosenBy(const char* setting, std::FILE* notes);
    // portable, avx2 or avx512: the names RIPPLE_SCALER takes.
    static const char* nameOf(Instructions instructions);

    // Refuses (Failure) instructions this processor cannot run.
    explicit FrameScaler(Instructions instructions = chosen());

    Instructions instructions() const { return instructions_; }

    // Contain unless set; the next frame is made afresh, as after a change
    // of size.
    void setFitMode(FrameFitMode mode);
    FrameFitMode fitMode() const { return mode_; }

    // Draws source into target, an image of Format_RGB32. The first frame
    // after a change of either size (or of the source's depth, or of the
    // fit's mode) also paints the bars black; later frames rewrite only the
    // picture, so the caller must hand in the same image again or one whose
    // bars are already black. Covering, there are no bars: only the
    // target's pixels are written, each screen pixel sampled as in the
    // whole picture would be. Allocates only when the sizes change. Each
    // pixel of the picture is written once, streamed past the cache (a
    // paced frame finds the image gone from it anyway).
    void render(const MemorySurface& source, QImage& target);

    // The whole picture's rectangle, which covering reaches past the target.
    FrameFit fit() const { return fit_; }

private:
    // How one axis of the picture samples the source: for each screen
    // index, the source pixels under it and their weights in 256ths, none
    // of them 0.
    struct AxisTaps {
        std::vector<std::int32_t> begin; // into source and weight; one more than the screen indexes
        std::vector<std::int32_t> source;
        std::vector<std::uint16_t> weight;
        std::size_t from(std::int32_t i) const { return at(i); }
        std::size_t to(std::int32_t i) const { return at(i + 1); }
        std::size_t at(std::int32_t i) const { return static_cast<std::size_t>(begin[static_cast<std::size_t>(i)]); }
    };
    // Screen indexes first to first + count - 1 of a picture screenCount
    // pixels long: the taps of the part of it that is shown.
    static void sampleAxis(AxisTaps& taps, std::int32_t screenCount, std::int32_t sourceCount, std::int32_t first,
                           std::int32_t count);

    static const ScalerKernels& kernelsFor(Instructions instructions);

    void prepare(const MemorySurface& source, QImage& target);
    const std::uint32_t* convertedRow(const MemorySurface& source, std::int32_t y);
    // Enlarged across: source row y converted, and the blends across its
    // edges made in blends_.
    const std::uint32_t* convertedRowWithBlends(const MemorySurface& source, std::int32_t y);
    const std::uint32_t* acrossRow(const MemorySurface& source, std::int32_t y);
    void averageAcross(std::uint32_t* out, const std::uint8_t* row) const;
    // Enlarged across: the screen rows from first on that end on the same
    // source row (the one across the edge above it, blended with the row
    // above, and the copies of it), written together; returns the row after
    // them.
    std::int32_t writeRowsEndingAt(const MemorySurface& source, std::int32_t first);
    // Below a scale of 1: the sum of the rows under screen row j.
    void sumDown(const MemorySurface& source, std::int32_t j, std::uint32_t* out);
    // Row j of the part shown, where it is in the target.
    std::uint32_t* screenRowAt(std::int32_t j) const {
        return reinterpret_cast<std::uint32_t*>(targetBits_ + (shown_.y + j) * targetPitch_) + shown_.x;
    }

    Instructions instructions_;
    const ScalerKernels* kernels_;
    std::int32_t sourceWidth_ = 0;
    std::int32_t sourceHeight_ = 0;
    std::int32_t sourceBits_ = 0;
    std::int32_t targetWidth_ = 0;
    std::int32_t targetHeight_ = 0;
    FrameFitMode mode_ = FrameFitMode::Contain;
    bool modeChanged_ = false;
    FrameFit fit_;
    // The part of the picture inside the target, in the target's
    // coordinates: all of it contained, the whole target covering. The axes'
    // taps and every row below are of this part.
    FrameFit shown_;
    AxisTaps columns_;
    AxisTaps rows_;

    // When the picture is at least as wide as the source, every screen
    // column shows one source pixel or the blend across the edge to its
    // right, and each edge is crossed by one column at most: a row is then
    // spread from the source row's pixels and the blends across its edges
    // (the right-hand pixel weighing edgeWeights_), each column picking one
    // (see the spread kernel).
    bool enlargedAcross_ = false;
    std::vector<std::uint16_t> edgeWeights_;
    std::vector<std::uint32_t> spreadPick_;

    // Per frame: the target's pixels; the source row being converted and
    // the blends across its edges; the last two source rows made across, by
    // the parity of their row, and which rows they are; below a scale of 1,
    // the sums of the rows under a screen row, and the screen row they make
    // before it is written to the screen.
    std::uint8_t* targetBits_ = nullptr;
    std::ptrdiff_t targetPitch_ = 0;
    std::vector<std::uint32_t> converted_;
    std::vector<std::uint32_t> blends_;
    std::array<std::vector<std::uint32_t>, 2> across_;
    std::array<std::int32_t, 2> acrossRow_{};
    std::vector<std::uint32_t*> groupCopies_;
    std::vector<std::uint16_t> sums_;
    std::vector<std::uint32_t> screenRow_;
};

} // namespace ripple::qt
