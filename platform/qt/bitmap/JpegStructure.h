#pragma once

// The structural check of a JPEG file, done on the bytes before the decoder
// sees them. The decoder takes whatever it is given: a scan repeated a
// thousand times costs a thousand passes over the picture, a file cut short
// comes out grey where the data is missing, and a file padded with comments
// is held in memory several times over. So the markers are walked first:
// the segments with their lengths, each scan's entropy-coded data up to the
// marker that ends it, and the end-of-image marker, after which nothing is
// the picture's (phones append a video, some tools a newline).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

// Real encoders write 10 scans for a colour picture (6 for a grey one) in
// their progressive mode, and scan-optimising ones a few dozen at most. 256
// still lets a progression send each of the 63 AC coefficients of each of
// three components in a scan of its own, with the DC and its refinements; it
// is also the default of a decoding library that guards against repeated scans.
inline constexpr int kMaxJpegScans = 256;

// Every scan is a pass over the whole picture, however few bytes it holds, so
// the decoder's work is bounded by pixels times scans. 2^30 is the largest
// picture the loader accepts (2^26 pixels: 256 MiB once decoded) in 16 scans,
// a 12-megapixel photo in 85: every progressive photo an encoder writes, and
// about half a second of decoding at worst.
inline constexpr std::int64_t kMaxJpegPixelScans = std::int64_t{1} << 30;

struct JpegLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int scans = 0;
    // The picture is bytes [0, length): through its end-of-image marker.
    std::size_t length = 0;
    // The picture as the decoder is given it, when that is not the file's
    // first length bytes; null otherwise. It lacks the segments the decoder
    // would keep in memory for nothing (comments, application data other
    // than JFIF, Exif, ICC profile and Adobe segments), and two fields that
    // sound encoders write out of the standard are put right: a sequential
    // scan's spectral end of 0 (for 63) and a JFIF revision 2.01 (for 1.02).
    // The decoder reports only its first warning of a picture: warning of
    // those, it would say nothing of a cut or damage further on.
    QByteArray forDecoder;
};

// Walks the markers of a file that starts with a JPEG's start-of-image marker.
// Raises Failure whose message is the reason alone: a file cut anywhere, a
// marker where none may be, segments and scans that contradict the frame,
// more scans than kMaxJpegScans or more work than kMaxJpegPixelScans.
JpegLayout checkJpegLayout(std::span<const std::uint8_t> file);

// What the decoder is given: the picture without what follows it, as the
// layout's forDecoder says. Shares the file's bytes when there is nothing to drop
// (they must then outlive the result).
QByteArray jpegDecoderInput(std::span<const std::uint8_t> file, const JpegLayout& layout);

} // namespace ripple::qt
