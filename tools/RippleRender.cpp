// ripple-render: runs the ripple over a picture without a display and writes
// every frame as an 8-bit BMP, for looking at frames one by one and for
// comparing them in tests.

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/MemorySurface.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "ripple/RippleUnit.h"
#include "tools/RenderOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using ripple::Failure;
using ripple::tools::RenderOptions;

constexpr int kExitFailure = 2;

// frame-0000.bmp ... with as many digits as the last frame number needs, at least four.
class FrameNames {
public:
    explicit FrameNames(const RenderOptions& options)
        : dir_(options.outDir), digits_(std::max<std::size_t>(4, std::to_string(options.frames).size())) {}
    std::filesystem::path operator()(std::int64_t index) const {
        std::string number = std::to_string(index);
        number.insert(0, digits_ - std::min(digits_, number.size()), '0');
        return dir_ / ("frame-" + number + ".bmp");
    }

private:
    std::filesystem::path dir_;
    std::size_t digits_;
};

// A carriage-return counter on stderr, only when a person is watching it.
class Progress {
public:
    explicit Progress(std::int64_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
    ~Progress() { finish(); }
    void update(std::int64_t done) {
        if (!shown_) return;
        std::fprintf(stderr, "\rripple-render: frame %lld of %lld", static_cast<long long>(done),
                     static_cast<long long>(total_));
        std::fflush(stderr);
        started_ = true;
    }
    // Ends the counter's line, so that a later message starts on its own.
    void finish() {
        if (started_) std::fputc('\n', stderr);
        started_ = false;
    }

private:
    std::int64_t total_;
    bool shown_;
    bool started_ = false;
};

void writeFrame(const std::filesystem::path& path, ripple::MemorySurface& surface) {
    const ripple::ByteGrid bytes(surface.bits(), surface.pitch(), surface.width(), surface.height());
    ripple::writeIndexedBmp(path, bytes, ripple::defaultPalette());
}

void render(const RenderOptions& options, Progress& progress) {
    // Everything that can be checked is checked before the first file is made.
    // The picture is fitted and converted to the default palette as the
    // program's backdrop is.
    const std::shared_ptr<ripple::MemorySurface> picture =
        ripple::qt::loadBitmapSurface(options.picture, options.width, options.height, 8);
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec || !std::filesystem::is_directory(options.outDir))
        throw Failure("--out: cannot create the directory " + options.outDir.string() +
                      (ec ? ": " + ec.message() : ": a file of that name exists"));

    bool ended = false;
    ripple::RippleUnit unit([&ended] { ended = true; });
    ripple::SurfacePtr surface = picture;
    float frequency = 0.3f;
    ripple::RECT area{0, 0, options.width, options.height};
    unit.InitWave(frequency, surface, area);
    unit.setPhase(options.phase);

    const FrameNames names(options);
    writeFrame(names(0), *picture);
    for (std::int64_t frame = 1; frame <= options.frames; ++frame) {
        const std::int64_t phaseBefore = unit.Phase();
        unit.ProcessMemory(surface, area);
        if (ended)
            throw Failure("frame " + std::to_string(frame) + ": the ripple failed and ended the session (phase " +
                          std::to_string(phaseBefore) + " before the frame)");
        writeFrame(names(frame), *picture);
        progress.update(frame);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    try {
        const RenderOptions options = ripple::tools::parseRenderOptions(args);
        if (options.help) {
            // The help is the output asked for: failing to write it (a full
            // disk, a closed pipe) is a failure like any other.
            if (std::fputs(ripple::tools::usageText().c_str(), stdout) < 0 || std::fflush(stdout) != 0)
                throw Failure(std::string("cannot write the help (") + std::strerror(errno) + ")");
            return 0;
        }
        Progress progress(options.frames);
        try {
            render(options, progress);
        } catch (...) {
            progress.finish();
            throw;
        }
        return 0;
    } catch (const std::exception& failure) {
        // Failures carry a readable message; anything else (out of memory, say) is reported the same way.
        std::fprintf(stderr, "ripple-render: %s\n", failure.what());
        return kExitFailure;
    }
}
