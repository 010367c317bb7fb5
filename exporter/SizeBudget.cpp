#include "exporter/SizeBudget.h"

#include "exporter/ExportQuality.h"
#include "platform/Failure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace ripple::exporter {

namespace {

// x264's two passes land within about 1% of the rate they aim at; the rest
// is room for that.
constexpr double kAimBelow = 0.98;
// How much further below a try that came out over aims.
constexpr double kAimFurtherBelow = 0.95;
// The highest rate H.264's largest level allows (800 Mbit/s): a budget
// larger than that pays for a video no player would take.
constexpr std::int64_t kMostRate = 800'000'000;

std::string sizeText(std::int32_t width, std::int32_t height, double seconds) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f s of %dx%d", seconds, width, height);
    return text;
}

} // namespace

SizeBudget::SizeBudget(std::int64_t bytes, std::int32_t width, std::int32_t height, std::int64_t frames,
                       Quality quality)
    : bytes_(bytes), width_(width), height_(height), frames_(frames), encoding_(videoEncoding(quality, width, height)) {
    const std::int64_t least = leastVideoRate(width, height);
    const auto leastBytes = containerOverhead(frames) + static_cast<std::int64_t>(std::ceil(static_cast<double>(least) *
                                                                                            seconds() / 8 / kAimBelow));
    if (bytes < leastBytes)
        throw Failure("--max-size: " + std::to_string(bytes) + " bytes cannot hold " +
                      sizeText(width, height, seconds()) + " video: it takes at least " + std::to_string(leastBytes) +
                      " bytes (" + std::to_string(least / 1000) + " kbit/s, the least rate at this size)");

    // The quality alone, when even its cap's worst (the rate all through,
    // and the decoder's buffer filled besides) keeps within the budget.
    const double worst =
        (static_cast<double>(encoding_.maxRate) * seconds() + static_cast<double>(encoding_.bufferSize)) / 8;
    if (encoding_.maxRate > 0 && worst <= static_cast<double>(videoBytes())) return;
    aimAt(static_cast<std::int64_t>(static_cast<double>(videoBytes()) * 8 / seconds() * kAimBelow));
}

double SizeBudget::seconds() const { return static_cast<double>(frames_) / kFramesPerSecond; }

// The second of two passes at averageRate, within the quality's cap if it
// has one.
void SizeBudget::aimAt(std::int64_t averageRate) {
    encoding_.averageRate = std::min(averageRate, kMostRate);
    if (encoding_.maxRate > 0) encoding_.averageRate = std::min(encoding_.averageRate, encoding_.maxRate);
    encoding_.pass = EncodingPass::Second;
}

bool SizeBudget::fits(std::uint64_t made) {
    if (made <= static_cast<std::uint64_t>(bytes_)) return true;
    const std::string over = "--max-size: the video came out at " + std::to_string(made) + " bytes, over the " +
                             std::to_string(bytes_) + " bytes asked";
    const double madeVideo = static_cast<double>(made) - static_cast<double>(containerOverhead(frames_));
    const double rate = encoding_.pass == EncodingPass::Second ? static_cast<double>(encoding_.averageRate)
                                                               : madeVideo * 8 / seconds();
    const auto lower =
        static_cast<std::int64_t>(rate * static_cast<double>(videoBytes()) / madeVideo * kAimFurtherBelow);
    if (triedAgain_) throw Failure(over + " twice; nothing is written");
    if (lower < leastVideoRate(width_, height_))
        throw Failure(over + ", and a lower rate would be under the least one; nothing is written");
    triedAgain_ = true;
    aimAt(lower);
    return false;
}

} // namespace ripple::exporter
