#pragma once

// What the presenting benchmarks share: the 8-bit front buffer of a 640x480
// session and the image of the screen's size that the window system is
// handed, one frame per iteration.

#include "bench/BenchPicture.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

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

// How the frames follow each other: back to back, where everything a frame
// touches is still in the cache for the next, or each after a pause of one
// refresh period at 60 Hz, as in a paced session. On a machine that runs
// other programs meanwhile, the screen's image has left the cache by then,
// and a frame pays for the memory traffic of writing it.
enum class Pacing { BackToBack, AfterPause };

// The pause itself is not timed.
inline void pauseBeforeFrame(benchmark::State& state, Pacing pacing) {
    if (pacing != Pacing::AfterPause) return;
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    state.ResumeTiming();
}

// Enough frames after a pause for a steady figure, in about two seconds.
constexpr benchmark::IterationCount kFramesAfterPause = 120;

// One frame per iteration: the front buffer through the scaler into the
// screen's image. The frame before the loop also sets up the maps and the
// bars, which later frames leave alone.
template <typename Scaler>
void presentFrames(benchmark::State& state, std::int32_t screenWidth, std::int32_t screenHeight,
                   Pacing pacing = Pacing::BackToBack) {
    const std::shared_ptr<MemorySurface> front = pictureSurface(kFrontWidth, kFrontHeight);
    ScreenImage screen(screenWidth, screenHeight);
    Scaler scaler;
    scaler.render(*front, screen.beginFrame());
    screen.endFrame();
    for (auto _ : state) {
        pauseBeforeFrame(state, pacing);
        scaler.render(*front, screen.beginFrame());
        screen.endFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace ripple::bench
