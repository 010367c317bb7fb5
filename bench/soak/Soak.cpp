// ripple-soak: one real session, headless and unpaced, for a number of frame
// steps (1,000,000 unless --frames says otherwise), ended by a click on the
// screen. Reports the frame rate and resident memory, and fails when a frame
// did not reach the screen, when the session did not end by the click, or
// when resident memory grew over the second half of the frames.
//
// --paced paces the flips as the program does (600 frames unless --frames
// says otherwise) and reports the distribution of the intervals from one
// flip to the next: on a monitor whose vertical blank paces the swap they
// lock to its refresh period. --presenter gl or raster chooses the presenter
// (as RIPPLE_PRESENTER does).
//
//     ripple-soak [--frames N] [--mode WIDTHxHEIGHT] [--paced] [--presenter gl|raster]

#include "animation/Form1.h"
#include "bench/soak/FlipIntervals.h"
#include "bench/soak/SoakProbe.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"
#include "platform/qt/display/pacing/VirtualRefresh.h"
#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Options {
    std::int64_t frames = 0; // 0: the default of the run's kind
    bool paced = false;
    std::string presenter;
    std::int32_t width = 640;
    std::int32_t height = 480;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            o.frames = std::atoll(argv[++i]);
            if (o.frames < 1) return false;
        } else if (arg == "--paced") {
            o.paced = true;
        } else if (arg == "--presenter" && i + 1 < argc) {
            o.presenter = argv[++i];
            if (o.presenter != "gl" && o.presenter != "raster") return false;
        } else if (arg == "--mode" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) return false;
        } else {
            return false;
        }
    }
    if (o.frames == 0) o.frames = o.paced ? 600 : 1000000;
    return true;
}

void reportIntervals(const ripple::soak::FlipIntervals& intervals) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double hz = ripple::qt::usableRefreshRate(screen != nullptr ? screen->refreshRate() : 0.0);
    const auto period = std::chrono::nanoseconds(std::llround(1e9 / hz));
    std::printf("flip intervals:         %lld, refresh period %.3f ms (%.2f Hz)\n",
                static_cast<long long>(intervals.count()), 1e3 / hz, hz);
    std::printf("  median %.2f ms, 1st percentile %.2f ms, 99th percentile %.2f ms\n", intervals.percentileMs(0.5),
                intervals.percentileMs(0.01), intervals.percentileMs(0.99));
    std::printf("  took two refreshes or more (over 1.5 periods): %lld\n",
                static_cast<long long>(intervals.longerThan(period * 3 / 2)));
}

// Growth of resident memory over the second half that still counts as flat:
// allocator and Qt bookkeeping move by a few pages.
constexpr std::int64_t kFlatKiB = 1024;

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: ripple-soak [--frames N] [--mode WIDTHxHEIGHT] [--paced] [--presenter gl|raster]\n");
        return 2;
    }
    // Headless unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options.presenter.empty()) qputenv("RIPPLE_PRESENTER", options.presenter.c_str());
    QApplication app(argc, argv);

    ripple::qt::DisplayOptions display;
    display.paced = options.paced;
    auto runtime = std::make_shared<ripple::qt::QtRuntime>(ripple::qt::createEmulatedDisplay(display));
    ripple::Form1 form(runtime);
    ripple::soak::SoakProbe probe(options.frames);
    ripple::soak::FlipIntervals intervals;
    bool clicked = false;

    // A zero timer runs in every pump pass of the session's loop.
    QTimer observer;
    observer.setInterval(0);
    QObject::connect(&observer, &QTimer::timeout, [&] {
        if (clicked) return;
        const std::int64_t before = probe.frames();
        const bool done = probe.tick(form);
        if (probe.frames() != before) intervals.frame(ripple::soak::FlipIntervals::Clock::now());
        if (!done) return;
        clicked = true;
        if (QWidget* screen = ripple::qt::widgetFor(form.window().handle()))
            QCoreApplication::postEvent(screen,
                                        new QMouseEvent(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    });
    observer.start();
    std::int32_t bitsPerPixel = 8;
    form.Init(options.width, options.height, bitsPerPixel);
    observer.stop();

    const double seconds = probe.seconds();
    const std::int64_t growth = probe.rssHighestAfterHalfKiB() - probe.rssAtHalfKiB();
    std::printf("frames:                 %lld of %lld in %.2f s\n", static_cast<long long>(probe.frames()),
                static_cast<long long>(options.frames), seconds);
    std::printf("frame rate:             %.1f frames per second (the readout last showed %.3f)\n",
                seconds > 0 ? static_cast<double>(probe.frames()) / seconds : 0.0,
                static_cast<double>(form.state().readout.FPS()));
    std::printf("screen checks:          %lld, %lld not showing the latest frame\n",
                static_cast<long long>(probe.checkedFrames()), static_cast<long long>(probe.badFrames()));
    std::printf("resident after 1 s:     %lld KiB\n", static_cast<long long>(probe.rssAfterFirstSecondKiB()));
    std::printf("resident half-way:      %lld KiB\n", static_cast<long long>(probe.rssAtHalfKiB()));
    std::printf("resident highest later: %lld KiB (growth over the second half %lld KiB)\n",
                static_cast<long long>(probe.rssHighestAfterHalfKiB()), static_cast<long long>(growth));
    // The kernel's high-water mark can trail the last reading; report the larger.
    const std::int64_t peak =
        std::max({ripple::soak::peakResidentKiB(), ripple::soak::residentKiB(), probe.rssHighestAfterHalfKiB()});
    std::printf("peak resident:          %lld KiB\n", static_cast<long long>(peak));
    if (options.paced) reportIntervals(intervals);

    const bool ended = clicked && !form.state().bRunning && !form.window().exists();
    const bool ok = ended && probe.frames() >= options.frames && probe.badFrames() == 0 && growth <= kFlatKiB;
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
