// The program's own part of showing one frame: an 8-bit 640x480 front buffer
// converted through the palette and scaled to a 1920x1080 screen, into the
// image that the presenter hands to Qt. Qt's copy of that image to the
// window is not included: it is the same for any program.

#include "platform/MemorySurface.h"
#include "platform/qt/display/FrameScaler.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void Present_640x480to1920x1080(benchmark::State& state) {
    ripple::MemorySurface front(640, 480, 8);
    for (std::int32_t y = 0; y < front.height(); ++y)
        for (std::int32_t x = 0; x < front.width(); ++x)
            front.bits()[y * front.pitch() + x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
    QImage screen(1920, 1080, QImage::Format_RGB32);
    ripple::qt::FrameScaler scaler;
    scaler.render(front, screen); // the first frame also sets up the maps and the bars
    for (auto _ : state) {
        scaler.render(front, screen);
        benchmark::DoNotOptimize(screen.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Present_640x480to1920x1080)->Name("Present/640x480to1920x1080")->Unit(benchmark::kMillisecond);

} // namespace
