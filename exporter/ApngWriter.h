#pragma once

// Writes an animated PNG (APNG): every frame whole, 1/60 s each, looping for
// ever. Palette frames keep their bytes and the default palette; scaled
// frames are stored as 24-bit RGB, exactly the scaler's colours (its 32-bit
// words carry no alpha). Each frame's
// rows go unfiltered through zlib a row at a time, and its data out in
// chunks of a bounded size as zlib makes them, so the writer holds a row and
// a chunk, never a frame, at any size. The number of frames is stated at the
// start of the file, so it is given up front and must be met.

#include "exporter/FrameSink.h"
#include "platform/StagedFile.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ripple::exporter {

class ApngWriter : public FrameSink {
public:
    ApngWriter(const std::filesystem::path& target, std::int32_t width, std::int32_t height, bool indexed,
               std::int64_t frames, int zlibLevel);
    ~ApngWriter() override;
    ApngWriter(const ApngWriter&) = delete;
    ApngWriter& operator=(const ApngWriter&) = delete;

    void write(const FramePixels& frame) override;
    void finish() override;

private:
    void writeChunk(std::string_view type, const std::uint8_t* data, std::size_t size);
    void writeFrameControl();
    void compressRows(const FramePixels& frame);
    // Runs zlib over what it has been given, writing each chunk it fills.
    void deflateInto(int flush);
    void startDataChunk();
    std::uint32_t nextSequence();
    void writeDataChunk(); // the IDAT or fdAT chunk of what zlib put in chunk_

    StagedFile file_;
    std::int32_t width_;
    std::int32_t height_;
    bool indexed_;
    std::int64_t frames_;
    std::int64_t written_ = 0;
    std::uint32_t sequence_ = 0; // shared by the frame controls and the frame data after the first
    z_stream zlib_{};
    std::vector<std::uint8_t> row_;     // one row after its filter byte
    std::vector<std::uint8_t> chunk_;   // a data chunk: its head, the zlib stream's next piece, room for the CRC
    std::vector<std::uint8_t> control_; // any other chunk
};

} // namespace ripple::exporter
