// The per-frame ripple beside its floor (copying one frame) and a plain port
// of the pixel loop, at the two sizes of interest.

#include "bench/BenchPicture.h"
#include "bench/StraightPort.h"
#include "ripple/RippleUnit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ripple::bench {

namespace {

ByteGrid lockWhole(MemorySurface& surface, const RECT& rect) {
    DDSURFACEDESC2 desc;
    surface.Lock(rect, desc, DDLOCK_WAIT, 0);
    return surface.GetLockedArray();
}

void processMemory(benchmark::State& state, std::int32_t W, std::int32_t H) {
    SurfacePtr surface = pictureSurface(W, H);
    RECT rect{0, 0, W, H};
    bool ended = false;
    RippleUnit unit([&] { ended = true; });
    float frequency = 0.3f;
    unit.InitWave(frequency, surface, rect);
    for (auto _ : state) {
        unit.ProcessMemory(surface, rect);
        benchmark::ClobberMemory();
    }
    if (ended) state.SkipWithError("the session ended during the run");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * W * H);
}

// The floor: every frame reads and writes every byte at least once. The copy
// goes row by row, as a blit between surfaces does; one memcpy of the whole
// 640x480 frame falls into a size range where the C library's copy is several
// times slower on this processor family than the same bytes copied by rows.
void frameCopy(benchmark::State& state, std::int32_t W, std::int32_t H) {
    auto from = pictureSurface(W, H);
    auto to = std::make_shared<MemorySurface>(W, H);
    const auto rowBytes = static_cast<std::size_t>(W);
    for (auto _ : state) {
        for (std::int32_t y = 0; y < H; ++y)
            std::memcpy(to->bits() + y * to->pitch(), from->bits() + y * from->pitch(), rowBytes);
        benchmark::DoNotOptimize(to->bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * W * H);
}

// The engine and the port must write the same frames, or the comparison
// means nothing.
bool sameFramesAsTheEngine(std::int32_t W, std::int32_t H) {
    auto engineSurface = pictureSurface(W, H);
    SurfacePtr surface = engineSurface;
    RECT rect{0, 0, W, H};
    RippleUnit unit([] {});
    float frequency = 0.3f;
    unit.InitWave(frequency, surface, rect);
    auto portSurface = pictureSurface(W, H);
    const ByteGrid portPixels = lockWhole(*portSurface, rect);
    StraightPort port(portPixels, W, H, 0.3f);
    for (int n = 0; n < 3; ++n) {
        unit.ProcessMemory(surface, rect);
        port.frame(portPixels);
    }
    portSurface->Unlock(rect);
    const auto bytes = static_cast<std::size_t>(engineSurface->pitch()) * static_cast<std::size_t>(H);
    return std::memcmp(engineSurface->bits(), portSurface->bits(), bytes) == 0;
}

void straightPort(benchmark::State& state, std::int32_t W, std::int32_t H) {
    if (!sameFramesAsTheEngine(W, H)) {
        state.SkipWithError("ProcessMemory and StraightPort write different frames");
        return;
    }
    auto surface = pictureSurface(W, H);
    const RECT rect{0, 0, W, H};
    const ByteGrid Pixels = lockWhole(*surface, rect);
    StraightPort port(Pixels, W, H, 0.3f);
    for (auto _ : state) {
        port.frame(Pixels);
        benchmark::ClobberMemory();
    }
    surface->Unlock(rect);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * W * H);
}

using Body = void (*)(benchmark::State&, std::int32_t, std::int32_t);

// On a busy machine the fastest of several repetitions is the steadiest
// figure: --benchmark_repetitions=N reports it beside the mean and median.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

bool registerAll() {
    const struct {
        const char* name;
        Body body;
    } groups[] = {{"ProcessMemory", processMemory}, {"FrameCopy", frameCopy}, {"StraightPort", straightPort}};
    for (const auto& group : groups) {
        for (const auto& [W, H] : {std::pair{640, 480}, std::pair{800, 600}}) {
            const std::string name = std::string(group.name) + "/" + std::to_string(W) + "x" + std::to_string(H);
            benchmark::RegisterBenchmark(name.c_str(), group.body, W, H)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", fastest);
        }
    }
    return true;
}

[[maybe_unused]] const bool registered = registerAll();

} // namespace

} // namespace ripple::bench
