#pragma once

// The command line of ripple-render.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ripple::exporter {

inline constexpr std::int32_t kMinRenderSide = 16;
inline constexpr std::int32_t kMaxRenderSide = 16383;
inline constexpr std::int32_t kMaxScreenSide = 8192;
inline constexpr std::int64_t kMaxRenderFrames = 1'000'000;
// H.264's largest level holds frames of at most this many 16x16
// macroblocks (8192x4352; 7680x4320 fits): a larger video is one no
// conforming player plays, and would take x264 many gigabytes.
inline constexpr std::int64_t kMaxVideoMacroblocks = 139'264;

// The macroblocks of a WxH video frame.
constexpr std::int64_t videoMacroblocks(std::int32_t width, std::int32_t height) {
    return (std::int64_t{width} + 15) / 16 * ((std::int64_t{height} + 15) / 16);
}
inline constexpr std::int32_t kFramesPerSecond = 60;
// The largest --max-size: a thousand gigabytes.
inline constexpr std::int64_t kMaxSizeBudget = 1'000'000'000'000;

// How hard the writers work for a smaller file (see ExportQuality.h).
enum class Quality { Draft, Share, High };

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct RenderOptions {
    bool help = false; // --help: print usageText() and do nothing else
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::int64_t frames = 60; // also set by --seconds
    std::int64_t phase = 0;
    std::filesystem::path out = "frames"; // a directory, or a file whose extension names its format
    std::optional<ScreenSize> screen;     // the frames as a monitor of this size shows them
    Quality quality = Quality::Share;
    std::optional<std::int64_t> maxSize; // --max-size: the video's budget in bytes
    std::string picture;
};

// args are the arguments after the program name. Each option takes its value
// as the next argument or after '='; "--" ends the options. A bad command line
// is a Failure whose message names the option and what was wrong with it.
RenderOptions parseRenderOptions(std::span<const std::string_view> args);

std::string usageText();

} // namespace ripple::exporter
