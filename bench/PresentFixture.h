#pragma once

// What the presenting benchmarks share: the 8-bit front buffer of a 640x480
// session and the image of the screen's size that the window system is
// handed, one frame per iteration.

#include "BenchPicture.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace ripple::bench {

constexpr std::int32_t kFrontWidth = 640;
constexpr std::int32_t kFrontHeight = 480;

// The image the window system gets. Today that is a QImage of the screen's
// size that the presenter keeps and Qt copies to the window; a presenter
// that writes straight into the window's backing store replaces this class,
// beginFrame() becoming beginPaint() and endFrame() endPaint() and flush().
class ScreenImage {
public:
    ScreenImage(std::int32_t width, std::int32_t height) : image_(width, height, QImage::Format_RGB32) {
        image_.fill(0xFF000000u);
    }

    QImage& beginFrame() { return image_; }
    void endFrame() {
        benchmark::DoNotOptimize(image_.constBits());
        benchmark::ClobberMemory();
    }

private:
    QImage image_;
};

// One frame per iteration: the front buffer through the scaler into the
// screen's image. The frame before the loop also sets up the maps and the
// bars, which later frames leave alone.
template <typename Scaler>
void presentFrames(benchmark::State& state, std::int32_t screenWidth, std::int32_t screenHeight) {
    const std::shared_ptr<MemorySurface> front = pictureSurface(kFrontWidth, kFrontHeight);
    ScreenImage screen(screenWidth, screenHeight);
    Scaler scaler;
    scaler.render(*front, screen.beginFrame());
    screen.endFrame();
    for (auto _ : state) {
        scaler.render(*front, screen.beginFrame());
        screen.endFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace ripple::bench
