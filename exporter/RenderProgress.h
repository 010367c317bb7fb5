#pragma once

// The render's progress on standard error, only when a person is watching
// it: frames done, the rate and the time left, on one line rewritten in
// place a few times a second; with the pass, when the frames are made more
// than once.

#include <chrono>
#include <cstdint>
#include <string>

namespace ripple::exporter {

class RenderProgress {
public:
    explicit RenderProgress(std::int64_t total);
    ~RenderProgress();
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;

    void update(std::int64_t done);
    // The frames are made again, for another pass of the video's encoder:
    // the line names the pass, and the rate and the time left start anew.
    void beginPass(int pass);
    // Ends the line, so that a later message starts on its own.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    std::int64_t total_;
    bool shown_;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    std::size_t lastLength_ = 0;
    int pass_ = 0; // 0 while there is one pass
};

} // namespace ripple::exporter
