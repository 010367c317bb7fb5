// ripple-row-changes: the frames of a 640x480 session over a picture, made
// as a session makes them (the ripple from the centre at the session's
// frequency, the backdrop copied into the back buffer, the readout drawn
// over it when asked for, the flip), counting in each frame the source rows
// that are byte-identical to the previous frame's.
//
//   ripple-row-changes PICTURE [FRAMES] [--readout]
//
// Prints, for every second (60 frames) and for frames 2-600 and 600-FRAMES,
// the fewest, the median and the most unchanged rows of a frame, and the
// rows that never changed. The readout's clock is paced at 60 frames a
// second with a little jitter, so that its text changes at some samples as
// a real session's does.

#include "animation/FrameRateReadout.h"
#include "animation/FrameStep.h"
#include "platform/DisplayTypes.h"
#include "platform/Failure.h"
#include "platform/MemorySurface.h"
#include "platform/OneLine.h"
#include "platform/Runtime.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "platform/qt/windows/TextRenderer.h"
#include "ripple/RippleUnit.h"

#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ripple;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

// Only the clock of a runtime: the readout reads nothing else.
class PacedClock final : public Runtime {
public:
    void frameDone() { ++frames_; }

    std::shared_ptr<Window> createWindow(WindowDesign, WindowEvents) override { throw unused(); }
    std::shared_ptr<DirectX7> createDirectX7() override { throw unused(); }
    void pumpEvents() override {}
    [[noreturn]] void endProgram() override { throw unused(); }
    std::string programDirectory() override { throw unused(); }
    float secondsSinceMidnight() override {
        // 60 frames a second, each sample a little early or late: a few of
        // the clock's steps (a single holds 10 am to about 4 ms), so that the
        // rate and its text change now and then.
        const double jitter = (frames_ / 30 % 3 == 0 ? -0.008 : 0.004);
        return static_cast<float>(36000.0 + static_cast<double>(frames_) / 60.0 + jitter);
    }
    void tellUser(std::string_view) override { throw unused(); }

private:
    static Failure unused() { return Failure("the measuring clock is no runtime"); }
    std::int64_t frames_ = 0;
};

// The session's frame step over memory surfaces: the back buffer written as
// the program writes it, the flip keeping its rows for the count.
class CountingFrames final : public FrameHost {
public:
    explicit CountingFrames(bool readout) : readout_(readout), back_(std::make_shared<MemorySurface>(kWidth, kHeight)) {
        back_->SetFontTransparency(true);
        back_->SetForeColor(kWhite);
        previous_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    }

    // Unchanged rows of the last frame flipped; the first frame counts none.
    std::int32_t unchangedRows() const { return unchanged_; }
    const std::vector<std::int32_t>& timesUnchanged() const { return timesUnchanged_; }

private:
    void copyBackdrop(const SurfacePtr& backdrop) override {
        const RECT whole{0, 0, kWidth, kHeight};
        back_->BltFast(0, 0, backdrop, whole, DDBLTFAST_WAIT);
    }
    void drawReadout() override {
        if (readout_)
            qt::TextRenderer::instance().draw(*back_, 10, kHeight - 20, text_.Update(clock_), back_->foreColor(), true);
    }
    void flip() override {
        unchanged_ = 0;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = back_->bits() + static_cast<std::ptrdiff_t>(y) * back_->pitch();
            std::uint8_t* kept = previous_.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
            const bool same = flipped_ > 0 && std::memcmp(row, kept, kWidth) == 0;
            unchanged_ += same ? 1 : 0;
            timesUnchanged_[static_cast<std::size_t>(y)] += same ? 1 : 0;
            std::memcpy(kept, row, kWidth);
        }
        ++flipped_;
        clock_.frameDone();
    }

    bool readout_;
    std::shared_ptr<MemorySurface> back_;
    std::vector<std::uint8_t> previous_;
    std::vector<std::int32_t> timesUnchanged_ = std::vector<std::int32_t>(kHeight, 0);
    std::int32_t unchanged_ = 0;
    std::int64_t flipped_ = 0;
    PacedClock clock_;
    FrameRateReadout text_;
};

// The figures go to standard output, one line each.
void say(const std::string& text) { reportLine("ripple-row-changes", text, stdout); }

struct Spread {
    std::int32_t fewest = 0;
    std::int32_t median = 0;
    std::int32_t most = 0;
};

Spread spreadOf(std::vector<std::int32_t> counts) {
    if (counts.empty()) return {};
    std::sort(counts.begin(), counts.end());
    return {counts.front(), counts[counts.size() / 2], counts.back()};
}

std::string line(const std::string& label, const Spread& s) {
    return label + ": unchanged rows of " + std::to_string(kHeight) + " min " + std::to_string(s.fewest) + " median " +
           std::to_string(s.median) + " max " + std::to_string(s.most);
}

// counts[i] belongs to frame i + 1; frames first..last, counted from 1.
std::vector<std::int32_t> frames(const std::vector<std::int32_t>& counts, std::size_t first, std::size_t last) {
    last = std::min(last, counts.size());
    if (first < 1 || first > last) return {};
    return {counts.begin() + static_cast<std::ptrdiff_t>(first - 1),
            counts.begin() + static_cast<std::ptrdiff_t>(last)};
}

int measure(const std::string& picture, std::int64_t frameCount, bool readout) {
    SurfacePtr backdrop = qt::loadBitmapSurface(picture, kWidth, kHeight, 8);
    bool ended = false;
    RippleUnit ripple([&ended] { ended = true; });
    RECT screen{0, 0, kWidth, kHeight};
    float frequency = 0.3f;
    ripple.InitWave(frequency, backdrop, screen);

    CountingFrames host(readout);
    std::vector<std::int32_t> counts;
    for (std::int64_t n = 1; n <= frameCount && !ended; ++n) {
        const FrameOutcome outcome = stepFrame(ripple, backdrop, screen, host);
        if (outcome.end != FrameEnd::Flipped) throw Failure("frame " + std::to_string(n) + " was not made");
        counts.push_back(host.unchangedRows());
    }
    const auto total = counts.size();
    for (std::size_t second = 0; second * 60 < total; ++second)
        say(line("second " + std::to_string(second + 1),
                 spreadOf(frames(counts, std::max<std::size_t>(second * 60 + 1, 2), second * 60 + 60))));
    say(line("frames 2-600", spreadOf(frames(counts, 2, 600))));
    say(line("frames 600-" + std::to_string(total), spreadOf(frames(counts, 600, total))));
    std::vector<std::int32_t> never;
    for (std::int32_t y = 0; y < kHeight; ++y)
        if (host.timesUnchanged()[static_cast<std::size_t>(y)] == static_cast<std::int32_t>(total) - 1)
            never.push_back(y);
    std::string rows = "rows that never changed: " + std::to_string(never.size());
    if (!never.empty() && never.size() <= 20) {
        rows += " (";
        for (const std::int32_t y : never) rows += std::to_string(y) + (y == never.back() ? ")" : " ");
    }
    say(rows);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::string picture;
    std::int64_t frameCount = 1200;
    bool readout = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), number);
        if (argument == "--readout") readout = true;
        else if (error == std::errc{} && end == argument.data() + argument.size() && number > 1) frameCount = number;
        else picture = argument;
    }
    if (picture.empty()) {
        reportLine("ripple-row-changes", "usage: ripple-row-changes PICTURE [FRAMES] [--readout]");
        return 2;
    }
    try {
        return measure(picture, frameCount, readout);
    } catch (const Failure& failure) {
        reportLine("ripple-row-changes", failure.what());
        return 1;
    }
}
