// The floor of any presenting done on the processor: one colour written over
// every 32-bit pixel of a screen-sized image, which the compiler turns into
// its widest stores. PictureFill is the floor build's presenter: one colour
// streamed over the picture's rectangle alone, as the scaler writes it.

#include "bench/PresentFixture.h"
#include "platform/qt/display/presenting/StreamedFill.h"

#include <algorithm>
#include <cstddef>

namespace ripple::bench {

namespace {

// The fill on its own, starting a line of code, so that where the linker
// happens to put it cannot change what it measures: a loop this short
// that straddles two 64-byte lines of code ran here at half its speed.
__attribute__((noinline, aligned(64))) void fillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t colour) {
    std::fill_n(pixels, count, colour);
}

void fillScreen(benchmark::State& state, std::int32_t width, std::int32_t height, Pacing pacing = Pacing::BackToBack) {
    ScreenImage screen(width, height);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (auto _ : state) {
        pauseBeforeFrame(state, pacing);
        QImage& image = screen.beginFrame();
        fillPixels(reinterpret_cast<std::uint32_t*>(image.bits()), count, 0xFF204060u);
        screen.endFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

// Takes the scaler's place in presentFrames.
class PictureFill {
public:
    void render(const MemorySurface& source, QImage& target) {
        qt::fillStreamed(target, qt::fitFrame(source.width(), source.height(), target.width(), target.height()),
                         0xFF204060u);
    }
};

void PictureFillAfterPause_1920x1080(benchmark::State& state) {
    presentFrames<PictureFill>(state, 1920, 1080, Pacing::AfterPause);
}
void PictureFillAfterPause_3840x2160(benchmark::State& state) {
    presentFrames<PictureFill>(state, 3840, 2160, Pacing::AfterPause);
}

void Fill_1920x1080(benchmark::State& state) { fillScreen(state, 1920, 1080); }
void Fill_3840x2160(benchmark::State& state) { fillScreen(state, 3840, 2160); }

void FillAfterPause_1920x1080(benchmark::State& state) { fillScreen(state, 1920, 1080, Pacing::AfterPause); }
void FillAfterPause_3840x2160(benchmark::State& state) { fillScreen(state, 3840, 2160, Pacing::AfterPause); }

BENCHMARK(Fill_1920x1080)->Name("Fill/1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(Fill_3840x2160)->Name("Fill/3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK(FillAfterPause_1920x1080)
    ->Name("AfterPause/Fill/1920x1080")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesAfterPause);
BENCHMARK(FillAfterPause_3840x2160)
    ->Name("AfterPause/Fill/3840x2160")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesAfterPause);
BENCHMARK(PictureFillAfterPause_1920x1080)
    ->Name("AfterPause/PictureFill/640x480to1920x1080")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesAfterPause);
BENCHMARK(PictureFillAfterPause_3840x2160)
    ->Name("AfterPause/PictureFill/640x480to3840x2160")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesAfterPause);

} // namespace

} // namespace ripple::bench
