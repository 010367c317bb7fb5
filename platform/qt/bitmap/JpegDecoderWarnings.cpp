#include "platform/qt/bitmap/JpegDecoderWarnings.h"

#include <QString>

#include <cstring>
#include <string_view>

namespace ripple::qt {

namespace {

constexpr const char* kJpegCategory = "qt.gui.imageio.jpeg";
// How the decoder words bytes it skipped to reach the end-of-image marker.
constexpr std::string_view kJunkBeforeTheEnd = "extraneous bytes before marker 0xd9";

// The collector of the thread that reads; messages of other threads pass by
// to the handler that was installed before.
thread_local JpegDecoderWarnings* tCollector = nullptr;
QtMessageHandler gPrevious = nullptr;

} // namespace

JpegDecoderWarnings::JpegDecoderWarnings() {
    gPrevious = qInstallMessageHandler(collect);
    tCollector = this;
}

JpegDecoderWarnings::~JpegDecoderWarnings() {
    tCollector = nullptr;
    qInstallMessageHandler(gPrevious);
}

std::string JpegDecoderWarnings::damage() const {
    return first_.find(kJunkBeforeTheEnd) == std::string::npos ? first_ : std::string();
}

void JpegDecoderWarnings::collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (tCollector != nullptr && type != QtDebugMsg && type != QtInfoMsg && context.category != nullptr &&
        std::strcmp(context.category, kJpegCategory) == 0 && tCollector->first_.empty())
        tCollector->first_ = message.toStdString();
    if (gPrevious != nullptr) gPrevious(type, context, message);
}

} // namespace ripple::qt
