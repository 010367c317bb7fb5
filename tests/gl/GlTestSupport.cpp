/*
 * Supplies the windows, test frames, reference pictures and screen readings that the OpenGL tests
 * compare. The reference scaler works out, for each axis on its own, which source pixels a target
 * pixel covers and by how much, then multiplies the two weights while summing colours. It
 * calculates on the CPU in doubles and takes only the placing of the frame from fitFrame, so a
 * mistake there would not show as a difference between pictures.
 */
#include "GlTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/display/presenting/FrameScaler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <vector>

namespace ripple::qt::test {

namespace {

// One source pixel's part in a target pixel; the weights of a target pixel add up to 1 within
// rounding.
struct Share {
    std::int32_t source;
    double weight;
};

// For each target pixel along one axis, the source pixels its footprint
// covers and how much of the footprint each covers.
std::vector<std::vector<Share>> sharesAlong(std::int32_t targetCount, std::int32_t sourceCount) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(targetCount));
    const double scale = static_cast<double>(targetCount) / sourceCount;
    for (std::int32_t i = 0; i < targetCount; ++i) {
        // The footprint in source coordinates. With 3 target and 2 source pixels the scale is 1.5,
        // so target pixel 1 spans 0.667 to 1.333 and takes half its colour from each source pixel.
        const double low = i / scale, high = (i + 1) / scale;
        // The bound on sourceCount matters for the last pixel, where rounding can put high just
        // past the end of the source.
        for (auto k = static_cast<std::int32_t>(std::floor(low)); k < sourceCount && k < high; ++k) {
            const double covered = std::min(high, k + 1.0) - std::max(low, static_cast<double>(k));
            if (covered > 0) shares[static_cast<std::size_t>(i)].push_back({k, covered * scale});
        }
    }
    return shares;
}

std::array<double, 3> sourceColour(const MemorySurface& s, std::int32_t x, std::int32_t y) {
    // Rows are stepped by pitch, not width, as a row may be longer than its pixels.
    const std::uint8_t* row = s.bits() + y * s.pitch();
    if (s.bitsPerPixel() == 8) {
        const Colour c = defaultPalette()[row[x]];
        return {double(c.r), double(c.g), double(c.b)};
    }
    if (s.bitsPerPixel() == 16) {
        // The low byte comes first; the fields are 5 bits of red, 6 of green and 5 of blue.
        const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        const unsigned r = v >> 11 & 31u, g = v >> 5 & 63u, b = v & 31u;
        // The top bits are repeated at the bottom so that full intensity stays full: 31 becomes
        // 248 | 7 = 255, and 63 becomes 252 | 3 = 255.
        return {double(r << 3 | r >> 2), double(g << 2 | g >> 4), double(b << 3 | b >> 2)};
    }
    // Every other depth is read as four bytes a pixel, blue first.
    return {double(row[4 * x + 2]), double(row[4 * x + 1]), double(row[4 * x])};
}

// Clamped because the summed weights can carry a full channel slightly past 255.
int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

} // namespace

std::unique_ptr<QWidget> shownScreen(QSize size) {
    auto screen = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    screen->setGeometry(QRect(QPoint(0, 0), size));
    screen->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    return screen;
}

void fillPattern(MemorySurface& s, std::uint32_t seed) {
    std::uint32_t state = seed;
    for (std::int32_t y = 0; y < s.height(); ++y)
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t{s.width()} * s.bytesPerPixel(); ++i) {
            // Unsigned overflow wraps, so a seed gives the same bytes on every run.
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // cycles.
            s.bits()[y * s.pitch() + i] = static_cast<std::uint8_t>(state >> 24);
        }
}

QImage sharpReference(const MemorySurface& source, QSize target) {
    QImage picture(target, QImage::Format_RGB32);
    // What the fitted frame does not cover keeps this black and forms the bars.
    picture.fill(0xFF000000u);
    const FrameFit fit = fitFrame(source.width(), source.height(), target.width(), target.height());
    const auto columns = sharesAlong(fit.width, source.width());
    const auto rows = sharesAlong(fit.height, source.height());
    for (std::int32_t j = 0; j < fit.height; ++j)
        for (std::int32_t i = 0; i < fit.width; ++i) {
            std::array<double, 3> sum{};
            for (const Share& row : rows[static_cast<std::size_t>(j)])
                for (const Share& column : columns[static_cast<std::size_t>(i)]) {
                    const auto c = sourceColour(source, column.source, row.source);
                    for (std::size_t n = 0; n < 3; ++n) sum[n] += c[n] * row.weight * column.weight;
                }
            picture.setPixel(fit.x + i, fit.y + j, qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2])));
        }
    return picture;
}

QImage screenPictureOf(QWidget& window) {
    // Lets pending window events run before the picture is taken.
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

bool waitUntilExposed(const GlPresenter& presenter) {
    // The first exposure may already end it, which hides the window again,
    // and the waiting lets a presenter that failed go.
    const QPointer<const GlPresenter> alive(&presenter);
    const QPointer<const QWindow> surface(presenter.surfaceWindow());
    // The null checks must come first, since failure() may only be called on a presenter that
    // still exists.
    const auto failedOrGone = [&] { return alive == nullptr || surface == nullptr || !alive->failure().empty(); };
    // The wait also ends on a failure, so the state is checked once more before success is
    // reported.
    return surface != nullptr && QTest::qWaitFor([&] { return failedOrGone() || surface->isExposed(); }) &&
           !failedOrGone();
}

int programLines(const std::string& text) {
    int lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("ripple: ")) ++lines;
    return lines;
}

} // namespace ripple::qt::test
