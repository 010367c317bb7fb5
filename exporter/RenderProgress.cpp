#include "exporter/RenderProgress.h"

#include "platform/OneLine.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace ripple::exporter {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(200);

std::string minutesAndSeconds(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(seconds));
    char text[32];
    if (whole >= 60) std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    else std::snprintf(text, sizeof text, "%lld s", whole);
    return text;
}

} // namespace

RenderProgress::RenderProgress(std::int64_t total)
    : total_(total), shown_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

RenderProgress::~RenderProgress() { finish(); }

void RenderProgress::update(std::int64_t done) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // The first frame shows at once, so that a long first frame is seen to have started.
    if (started_ && done < total_ && now - lastShown_ < kInterval) return;
    lastShown_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string line = "ripple-render: " + (pass_ > 0 ? "pass " + std::to_string(pass_) + ", " : std::string()) +
                       "frame " + std::to_string(done) + " of " + std::to_string(total_);
    if (elapsed > 0 && done > 0) {
        const double rate = static_cast<double>(done) / elapsed;
        char figures[64];
        std::snprintf(figures, sizeof figures, ", %.1f frames/s, ", rate);
        line += figures + minutesAndSeconds(static_cast<double>(total_ - done) / rate) + " left";
    }
    // Like every line for a person, one line whatever it holds; then
    // spaces over what a longer line before left on the screen.
    line = oneLine(line);
    const std::size_t length = line.size();
    if (length < lastLength_) line.append(lastLength_ - length, ' ');
    lastLength_ = length;
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    started_ = true;
}

void RenderProgress::beginPass(int pass) {
    pass_ = pass;
    start_ = Clock::now();
}

void RenderProgress::finish() {
    if (started_) std::fputc('\n', stderr);
    started_ = false;
}

} // namespace ripple::exporter
