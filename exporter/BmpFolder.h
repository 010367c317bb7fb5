#pragma once

// Every frame as its own BMP file in a folder: frame-0000.bmp, ... with as
// many digits as the last frame number needs, at least four. Palette frames
// are 8-bit with the default palette, scaled frames 24-bit. Each file is
// written whole or not at all, so an interrupted render leaves only whole
// frames.

#include "exporter/FileIdentity.h"
#include "exporter/FrameSink.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace ripple::exporter {

class BmpFolder : public FrameSink {
public:
    // Creates the folder if it is missing. lastFrame is the highest frame
    // number to come. Fails, writing nothing, when one of the frames' names
    // leads to picture: the picture the frames are made from.
    BmpFolder(std::filesystem::path folder, std::int64_t lastFrame, std::optional<FileIdentity> picture);

    void write(const FramePixels& frame) override;
    void finish() override {}

private:
    std::filesystem::path nameOf(std::int64_t index) const;
    std::optional<std::int64_t> indexOf(std::string_view name) const; // of a frame's name, or nothing
    void refuseToWriteOver(const FileIdentity& picture) const;

    std::filesystem::path folder_;
    std::int64_t lastFrame_;
    std::size_t digits_;
    std::int64_t next_ = 0;
};

} // namespace ripple::exporter
