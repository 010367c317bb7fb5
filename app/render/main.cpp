// ripple-render: runs the ripple over a picture without a display and writes
// its frames: BMP files one by one, for looking at frames and comparing them
// in tests, or an animated PNG or a video for sharing.

#include "app/render/RippleFrames.h"
#include "exporter/ApngWriter.h"
#include "exporter/BmpFolder.h"
#include "exporter/ExportQuality.h"
#include "exporter/ExportTarget.h"
#include "exporter/FileIdentity.h"
#include "exporter/FittedVideo.h"
#include "exporter/Interruption.h"
#include "exporter/Mp4Writer.h"
#include "exporter/RenderOptions.h"
#include "exporter/RenderProgress.h"
#include "exporter/SizeBudget.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using ripple::Failure;
using ripple::exporter::ExportKind;
using ripple::exporter::RenderOptions;

constexpr int kExitFailure = 2;

std::unique_ptr<ripple::exporter::FrameSink> openSink(const RenderOptions& options, ExportKind kind, std::int32_t width,
                                                      std::int32_t height,
                                                      std::optional<ripple::exporter::FileIdentity> picture) {
    switch (kind) {
    case ExportKind::BmpFolder:
        return std::make_unique<ripple::exporter::BmpFolder>(options.out, options.frames, picture);
    case ExportKind::AnimatedPng:
        return std::make_unique<ripple::exporter::ApngWriter>(
            options.out, width, height, !options.screen, options.frames,
            ripple::exporter::encoderSettings(options.quality).zlibLevel);
    case ExportKind::Mp4Video:
        return std::make_unique<ripple::exporter::Mp4Writer>(
            options.out, width, height, ripple::exporter::videoEncoding(options.quality, width, height));
    }
    throw Failure("--out: no writer for " + options.out.string());
}

void render(const RenderOptions& options, ripple::exporter::RenderProgress& progress) {
    // Everything that can be checked is checked before the first frame is
    // made: the place to write first, as it is cheap to check.
    const ExportKind kind = ripple::exporter::exportKindOf(options.out);
    const bool toFile = kind != ExportKind::BmpFolder;
    // The export never takes the place of its own picture, whatever name
    // leads to it; the frames' names in a folder are compared when it opens.
    const std::optional<ripple::exporter::FileIdentity> input = ripple::exporter::identityOf(options.picture);
    if (toFile && input && ripple::exporter::identityOf(options.out) == input)
        throw Failure("--out " + options.out.string() + ": is the picture to read (" + options.picture +
                      "); name another file");
    if (toFile && options.frames < 1)
        throw Failure("--out " + options.out.string() + ": a file needs at least one frame (--frames or --seconds)");
    const std::int32_t width = options.screen ? options.screen->width : options.width;
    const std::int32_t height = options.screen ? options.screen->height : options.height;
    if (kind == ExportKind::Mp4Video && (width % 2 != 0 || height % 2 != 0))
        throw Failure("--out " + options.out.string() + ": H.264 in yuv420p needs even sides, got " +
                      std::to_string(width) + "x" + std::to_string(height) +
                      (options.screen ? " (--screen)" : " (--size)"));
    if (kind == ExportKind::Mp4Video &&
        ripple::exporter::videoMacroblocks(width, height) > ripple::exporter::kMaxVideoMacroblocks)
        throw Failure("--out " + options.out.string() + ": H.264 holds at most " +
                      std::to_string(ripple::exporter::kMaxVideoMacroblocks) +
                      " macroblocks of 16x16 a frame (8192x4352, 7680x4320), got " + std::to_string(width) + "x" +
                      std::to_string(height) + (options.screen ? " (--screen)" : " (--size)"));
    // A budget only a video's rate can be fitted to, and one too small for
    // the least rate, are refused before a frame is made.
    std::optional<ripple::exporter::SizeBudget> budget;
    if (options.maxSize && kind != ExportKind::Mp4Video)
        throw Failure("--max-size: only a .mp4 video is fitted to a size; --out " + options.out.string() +
                      " is not one");
    if (options.maxSize) budget.emplace(*options.maxSize, width, height, options.frames, options.quality);

    ripple::render::RippleFrames frames(options, budget.has_value());
    if (budget) {
        // The frames are made again for each pass: the line says which.
        int pass = 0;
        ripple::exporter::writeFittedVideo(options.out, width, height, *budget, [&](ripple::exporter::FrameSink& sink) {
            progress.beginPass(++pass);
            frames.run(sink, progress);
        });
        return;
    }
    const std::unique_ptr<ripple::exporter::FrameSink> sink = openSink(options, kind, width, height, input);
    // A folder also keeps the picture as captured; files hold the animation.
    if (!toFile) sink->write(frames.current());
    frames.run(*sink, progress);
    sink->finish();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    try {
        const RenderOptions options = ripple::exporter::parseRenderOptions(args);
        if (options.help) {
            // The help is the output asked for: failing to write it (a full
            // disk, a closed pipe) is a failure like any other.
            if (std::fputs(ripple::exporter::usageText().c_str(), stdout) < 0 || std::fflush(stdout) != 0)
                throw Failure(std::string("cannot write the help (") + std::strerror(errno) + ")");
            return 0;
        }
        ripple::exporter::catchInterruptions();
        ripple::exporter::RenderProgress progress(options.frames);
        try {
            render(options, progress);
        } catch (...) {
            progress.finish();
            throw;
        }
        return 0;
    } catch (const std::exception& failure) {
        // Failures carry a readable message; anything else is reported the
        // same way, running out of memory in words.
        const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
        ripple::reportLine("ripple-render", outOfMemory ? "out of memory" : failure.what());
        if (ripple::exporter::interruptionSignal() != 0) ripple::exporter::endByInterruption();
        return kExitFailure;
    }
}
