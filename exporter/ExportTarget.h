#pragma once

// What --out names: a folder of BMP frames, or a file whose extension says
// its format (.png, .mp4, in any case). A name without an extension, or an
// existing directory, is a folder.

#include <filesystem>

namespace ripple::exporter {

enum class ExportKind { BmpFolder, AnimatedPng, Mp4Video };

// Raises a Failure naming the target for an extension of no format we write.
ExportKind exportKindOf(const std::filesystem::path& out);

} // namespace ripple::exporter
