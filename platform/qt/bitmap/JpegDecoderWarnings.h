#pragma once

// What Qt's JPEG reader says while it decodes. The decoder does not fail on
// data that is cut short or corrupt: it warns, fills the rest with grey and
// returns a picture. Its warnings come as log messages of Qt's JPEG
// category, so they are collected here around one read and the picture is
// refused with the decoder's own words. Messages still reach the handler that
// was installed before; only one read at a time may collect.

#include <QtGlobal>

#include <string>

namespace ripple::qt {

class JpegDecoderWarnings {
public:
    JpegDecoderWarnings();
    ~JpegDecoderWarnings();
    JpegDecoderWarnings(const JpegDecoderWarnings&) = delete;
    JpegDecoderWarnings& operator=(const JpegDecoderWarnings&) = delete;

    // The first warning or error of the decoder since construction, empty if
    // it had none or only found bytes between the last scan's data and the
    // end-of-image marker: by then it has decoded every scan, and the picture
    // is whole. The decoder reports only its first warning of a picture, so
    // a harmless one may hide a cut that follows: every other one counts.
    std::string damage() const;

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::string first_;
};

} // namespace ripple::qt
