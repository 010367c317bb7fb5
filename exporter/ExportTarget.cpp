/*
 * Chooses the output kind from the lower-cased extension first, and asks the file system only when
 * that is neither .png nor .mp4.
 */
#include "exporter/ExportTarget.h"

#include "platform/Failure.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace ripple::exporter {

ExportKind exportKindOf(const std::filesystem::path& out) {
    std::string extension = out.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") return ExportKind::AnimatedPng;
    if (extension == ".mp4") return ExportKind::Mp4Video;
    // With an error code to fill, status() does not throw, so a path that does not exist yet
    // passes the device check and is judged by its extension alone: "frames" becomes a BMP folder,
    // "out.gif" is refused.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(out, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
        !std::filesystem::is_regular_file(status))
        throw Failure("--out " + out.string() + ": a device or other special file, not a folder or a file to write");
    if (extension.empty() || std::filesystem::is_directory(status)) return ExportKind::BmpFolder;
    throw Failure("--out " + out.string() + ": cannot write " + extension +
                  " files; name a .png (animated PNG) or .mp4 (H.264 video) file, or a directory for BMP frames");
}

} // namespace ripple::exporter
