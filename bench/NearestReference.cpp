// The scaler the program had before sharp scaling, kept here so that its
// cost can be measured again beside the present one: nearest neighbour at
// pixel centres, every screen pixel looked up through the palette, a row
// copied where the next screen row samples the same source row. Only the
// 8-bit path of a session is kept.

#include "bench/PresentFixture.h"
#include "platform/qt/display/presenting/FrameScaler.h"

#include <cstring>
#include <vector>

namespace ripple::bench {

namespace {

class NearestReference {
public:
    void render(const MemorySurface& source, QImage& target) {
        if (target.width() != targetWidth_ || target.height() != targetHeight_) prepare(source, target);
        std::uint8_t* const targetBits = target.bits();
        const std::ptrdiff_t targetPitch = target.bytesPerLine();
        const std::size_t rowBytes = static_cast<std::size_t>(fit_.width) * sizeof(std::uint32_t);
        const std::uint32_t* const palette = qt::paletteWords().data();
        const std::int32_t* const columns = sourceColumn_.data();
        const std::int32_t width = fit_.width;
        std::int32_t previousSource = -1;
        const std::uint32_t* previousOut = nullptr;
        for (std::int32_t j = 0; j < fit_.height; ++j) {
            auto* out = reinterpret_cast<std::uint32_t*>(targetBits + (fit_.y + j) * targetPitch) + fit_.x;
            const std::int32_t sy = sourceRow_[static_cast<std::size_t>(j)];
            if (sy == previousSource) {
                std::memcpy(out, previousOut, rowBytes);
            } else {
                const std::uint8_t* in = source.bits() + sy * source.pitch();
                for (std::int32_t i = 0; i < width; ++i) out[i] = palette[in[columns[i]]];
                previousSource = sy;
            }
            previousOut = out;
        }
    }

private:
    // Target pixel i of n samples source pixel floor((i + 1/2) * sourceCount / n).
    static void sampleMap(std::vector<std::int32_t>& map, std::int32_t n, std::int32_t sourceCount) {
        map.resize(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            map[static_cast<std::size_t>(i)] =
                static_cast<std::int32_t>((2 * i + 1) * sourceCount / (2 * std::int64_t{n}));
    }

    void prepare(const MemorySurface& source, QImage& target) {
        targetWidth_ = target.width();
        targetHeight_ = target.height();
        fit_ = qt::fitFrame(source.width(), source.height(), targetWidth_, targetHeight_);
        sampleMap(sourceColumn_, fit_.width, source.width());
        sampleMap(sourceRow_, fit_.height, source.height());
        target.fill(0xFF000000u);
    }

    std::int32_t targetWidth_ = 0;
    std::int32_t targetHeight_ = 0;
    qt::FrameFit fit_;
    std::vector<std::int32_t> sourceColumn_;
    std::vector<std::int32_t> sourceRow_;
};

void Nearest_640x480to1920x1080(benchmark::State& state) { presentFrames<NearestReference>(state, 1920, 1080); }
void Nearest_640x480to3840x2160(benchmark::State& state) { presentFrames<NearestReference>(state, 3840, 2160); }

BENCHMARK(Nearest_640x480to1920x1080)->Name("Nearest/640x480to1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(Nearest_640x480to3840x2160)->Name("Nearest/640x480to3840x2160")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ripple::bench
