#include "platform/qt/bitmap/ImageReaderMessages.h"

#include <algorithm>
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
constexpr std::size_t kMessagesInReason = 3;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (collecting) {
        collecting->add(type, context.category, message);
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

void ImageReaderMessages::add(QtMsgType type, const char* category, const QString& message) {
    const QString line = message.simplified();
    if (line.isEmpty() ||
        std::any_of(messages_.begin(), messages_.end(), [&](const Message& m) { return m.text == line; }))
        return;
    messages_.push_back({type != QtDebugMsg && type != QtInfoMsg, QByteArray(category ? category : ""), line});
}

std::string ImageReaderMessages::reason() const {
    QStringList lines;
    for (std::size_t i = 0; i < messages_.size() && i < kMessagesInReason; ++i) lines.append(messages_[i].text);
    return lines.join(QStringLiteral("; ")).toStdString();
}

QStringList ImageReaderMessages::warningsOf(const char* category) const {
    QStringList warnings;
    for (const Message& m : messages_)
        if (m.warning && m.category == category) warnings.append(m.text);
    return warnings;
}

} // namespace ripple::qt
