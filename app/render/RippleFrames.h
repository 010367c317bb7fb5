#pragma once

// The ripple's frames over the picture, as a session makes them: the
// picture fitted and converted to the default palette, the ripple from
// --phase, each frame scaled to --screen when asked. run() makes every
// frame into a sink; when the frames are to be made more than once (a
// video's two passes), a copy of the picture is kept, so that each run
// starts from the picture as captured and makes the very same frames.

#include "exporter/FrameSink.h"
#include "exporter/RenderOptions.h"
#include "exporter/RenderProgress.h"
#include "exporter/ScreenFrames.h"
#include "platform/MemorySurface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ripple::render {

class RippleFrames {
public:
    // Loads the picture: a Failure when it cannot be read.
    RippleFrames(const exporter::RenderOptions& options, bool runsMoreThanOnce);

    // The surface as it is now, as a frame; valid until the next call.
    exporter::FramePixels current();

    // Frames 1 to --frames into sink, each counted in progress. A failure of
    // the ripple, or an interruption, is the render's failure.
    void run(exporter::FrameSink& sink, exporter::RenderProgress& progress);

private:
    const exporter::RenderOptions& options_;
    std::shared_ptr<MemorySurface> picture_;
    std::optional<exporter::ScreenFrames> screen_;
    std::vector<std::uint8_t> captured_; // the picture's bytes, when it is run more than once
    bool ran_ = false;
};

// Raises the interruption's failure when a signal asked the render to stop.
void stopIfInterrupted(const exporter::RenderOptions& options);

} // namespace ripple::render
