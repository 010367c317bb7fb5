/*
 * Encodes the video again and again, asking the budget for an encoding each time, until a sealed
 * file fits; the loop has no limit of its own and otherwise ends only by an exception.
 */
#include "exporter/FittedVideo.h"

#include "exporter/FirstPass.h"
#include "exporter/Mp4Writer.h"
#include "exporter/ScratchFolder.h"

#include <optional>

namespace ripple::exporter {

void writeFittedVideo(const std::filesystem::path& target, std::int32_t width, std::int32_t height, SizeBudget& budget,
                      const FrameMaker& makeFrames) {
    // Lives outside the loop so that the statistics last from one attempt to the next; holding a
    // value also marks the first pass as done.
    std::optional<ScratchFolder> scratch;
    for (;;) {
        VideoEncoding encoding = budget.encoding();
        if (encoding.pass == EncodingPass::Second) {
            // One first pass serves every second one: its statistics say
            // how the frames differ, not how many bits they were given.
            const bool firstPassDone = scratch.has_value();
            if (!firstPassDone) scratch.emplace(target);
            encoding.stats = scratch->path() / "x264-statistics";
            if (!firstPassDone) {
                VideoEncoding first = encoding;
                first.pass = EncodingPass::First;
                FirstPass pass(target.string(), width, height, first);
                makeFrames(pass);
                pass.finish();
            }
        }
        Mp4Writer writer(target, width, height, encoding);
        makeFrames(writer);
        // The size is known only once seal() has closed the file. A writer that does not fit is
        // destroyed at the end of this turn, before the next attempt opens its own.
        if (budget.fits(writer.seal())) {
            writer.commit();
            return;
        }
    }
}

} // namespace ripple::exporter
