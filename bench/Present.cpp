// The program's own part of showing one frame: the 8-bit 640x480 front
// buffer converted through the palette and scaled to the screen, into the
// image that is handed to the window system. Read beside Fill at the same
// size: the floor of writing every screen pixel once. The scaler runs the
// instructions RIPPLE_SCALER forces (portable, avx2, avx512), else the
// widest the processor has; each figure's label names them. Cover/ is the
// same picture covering the screen, cropped above and below.

#include "bench/PresentFixture.h"
#include "platform/qt/display/presenting/FrameScaler.h"

namespace ripple::bench {

namespace {

void present(benchmark::State& state, std::int32_t width, std::int32_t height, Pacing pacing = Pacing::BackToBack) {
    state.SetLabel(qt::FrameScaler::nameOf(qt::FrameScaler::chosen()));
    presentFrames<qt::FrameScaler>(state, width, height, pacing);
}

// The scaler fitted to cover, as a wallpaper is.
class CoveringScaler : public qt::FrameScaler {
public:
    CoveringScaler() { setFitMode(qt::FrameFitMode::Cover); }
};

void cover(benchmark::State& state, std::int32_t width, std::int32_t height) {
    state.SetLabel(qt::FrameScaler::nameOf(qt::FrameScaler::chosen()));
    presentFrames<CoveringScaler>(state, width, height);
}

void Present_640x480to1920x1080(benchmark::State& state) { present(state, 1920, 1080); }
void Present_640x480to3840x2160(benchmark::State& state) { present(state, 3840, 2160); }

void PresentAfterPause_640x480to1920x1080(benchmark::State& state) { present(state, 1920, 1080, Pacing::AfterPause); }
void PresentAfterPause_640x480to3840x2160(benchmark::State& state) { present(state, 3840, 2160, Pacing::AfterPause); }

BENCHMARK(Present_640x480to1920x1080)->Name("Present/640x480to1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(Present_640x480to3840x2160)->Name("Present/640x480to3840x2160")->Unit(benchmark::kMillisecond);
void Cover_640x480to1920x1080(benchmark::State& state) { cover(state, 1920, 1080); }
void Cover_640x480to3840x2160(benchmark::State& state) { cover(state, 3840, 2160); }
BENCHMARK(Cover_640x480to1920x1080)->Name("Cover/Present/640x480to1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(Cover_640x480to3840x2160)->Name("Cover/Present/640x480to3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK(PresentAfterPause_640x480to1920x1080)
    ->Name("AfterPause/Present/640x480to1920x1080")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesAfterPause);
BENCHMARK(PresentAfterPause_640x480to3840x2160)
    ->Name("AfterPause/Present/640x480to3840x2160")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesAfterPause);

} // namespace

} // namespace ripple::bench
