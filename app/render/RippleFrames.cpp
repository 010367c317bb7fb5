/*
 * Makes the ripple's frames without a window and hands each one to a sink. run() sets up a fresh
 * RippleUnit on the loaded picture, and stepFrame() drives it through FileFrames, whose flip()
 * writes what current() returns. The unit, the frame step and current() share one surface, so a
 * second run has to put the kept picture bytes back first.
 */
#include "app/render/RippleFrames.h"

#include "animation/FrameStep.h"
#include "exporter/Interruption.h"
#include "platform/Failure.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "ripple/RippleUnit.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ripple::render {

namespace {

// The frame step's host in a file: the frame is written straight from the
// backdrop, with no readout, and the ripple's failure goes no further.
class FileFrames final : public FrameHost {
public:
    FileFrames(exporter::FrameSink& sink, RippleFrames& frames, const bool& ended)
        : sink_(sink), frames_(frames), ended_(ended) {}

private:
    // Turns false once the unit's callback in run() has set the flag that ended_ refers to.
    bool goesOnAfterRipple() override { return !ended_; }
    void copyBackdrop(const SurfacePtr&) override {}
    void drawReadout() override {}
    void flip() override { sink_.write(frames_.current()); }

    exporter::FrameSink& sink_;
    RippleFrames& frames_;
    const bool& ended_;
};

} // namespace

void stopIfInterrupted(const exporter::RenderOptions& options) {
    const int signal = exporter::interruptionSignal();
    // sigabbrev_np gives INT for SIGINT, so the prefix is added here.
    if (signal != 0)
        throw Failure(std::string("interrupted (SIG") + sigabbrev_np(signal) + "); " + options.out.string() +
                      " is left as it was");
}

RippleFrames::RippleFrames(const exporter::RenderOptions& options, bool runsMoreThanOnce)
    : options_(options), picture_(qt::loadBitmapSurface(options.picture, options.width, options.height, 8)) {
    if (options.screen) screen_.emplace(*options.screen);
    // Counts pitch, not width, so any row padding is kept and run() can copy the whole block back.
    if (runsMoreThanOnce) captured_.assign(picture_->bits(), picture_->bits() + picture_->pitch() * picture_->height());
}

exporter::FramePixels RippleFrames::current() {
    if (screen_) return screen_->show(*picture_);
    return exporter::FramePixels{picture_->width(), picture_->height(), picture_->pitch(), picture_->bits(), true};
}

void RippleFrames::run(exporter::FrameSink& sink, exporter::RenderProgress& progress) {
    // The ripple rewrote the surface the last time; it is the picture again.
    if (ran_) {
        if (captured_.empty()) throw Failure("the frames were asked for twice, and the picture was not kept");
        std::copy(captured_.begin(), captured_.end(), picture_->bits());
    }
    ran_ = true;

    bool ended = false;
    RippleUnit unit([&ended] { ended = true; });
    // A second owner of the same surface, not a copy: what the ripple draws here is what flip()
    // reads.
    SurfacePtr surface = picture_;
    float frequency = 0.3f;
    RECT area{0, 0, options_.width, options_.height};
    unit.InitWave(frequency, surface, area);
    unit.setPhase(options_.phase);

    FileFrames frames(sink, *this, ended);
    for (std::int64_t frame = 1; frame <= options_.frames; ++frame) {
        stopIfInterrupted(options_);
        // Taken before the step because the failure message names the phase the frame started
        // from.
        const std::int64_t phaseBefore = unit.Phase();
        // A frame that is not written would leave a broken file: its failure
        // is the export's.
        const FrameOutcome outcome = stepFrame(unit, surface, area, frames);
        if (outcome.end == FrameEnd::EndedByRipple)
            throw Failure("frame " + std::to_string(frame) + ": the ripple failed and ended the session (phase " +
                          std::to_string(phaseBefore) + " before the frame)");
        if (outcome.end == FrameEnd::Abandoned) throw Failure(outcome.failure);
        progress.update(frame);
    }
    // The loop looks only before a frame; this catches a signal that came during the last one.
    stopIfInterrupted(options_);
}

} // namespace ripple::render
