#include "platform/qt/bitmap/ImageReaderMessages.h"

#include <QtGlobal>

#include <mutex>

namespace ripple::qt {

namespace {

// One handler serves every thread that reads a picture; it is installed
// while at least one of them collects, so that nesting and overlapping
// reads on several threads put back the handler of before, not one another's.
std::mutex handlerMutex;
int collectingReads = 0;
QtMessageHandler handlerBefore = nullptr;

thread_local ImageReaderMessages* collecting = nullptr;

// More than a few lines of one library's complaints add nothing.
constexpr qsizetype kMessagesInReason = 3;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (collecting) {
        collecting->add(message);
        return;
    }
    QtMessageHandler forward = nullptr;
    {
        const std::lock_guard lock(handlerMutex);
        forward = handlerBefore;
    }
    if (forward) forward(type, context, message);
}

} // namespace

ImageReaderMessages::ImageReaderMessages() : outer_(collecting) {
    {
        const std::lock_guard lock(handlerMutex);
        if (collectingReads++ == 0) handlerBefore = qInstallMessageHandler(collect);
    }
    collecting = this;
}

ImageReaderMessages::~ImageReaderMessages() {
    collecting = outer_;
    const std::lock_guard lock(handlerMutex);
    if (--collectingReads == 0) qInstallMessageHandler(handlerBefore);
}

void ImageReaderMessages::add(const QString& message) {
    const QString line = message.simplified();
    if (!line.isEmpty() && !messages_.contains(line)) messages_.append(line);
}

std::string ImageReaderMessages::reason() const {
    return messages_.mid(0, kMessagesInReason).join(QStringLiteral("; ")).toStdString();
}

} // namespace ripple::qt
