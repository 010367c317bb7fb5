#include "platform/qt/windows/QtMessageLines.h"

#include "platform/OneLine.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <atomic>

namespace ripple::qt {

namespace {

std::atomic<const char*> programName{"ripple"};

void reportMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    // Qt itself ends the process after a fatal message once this returns.
    const QByteArray text = message.toUtf8();
    reportLine(programName.load(), std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

} // namespace

void reportQtMessagesAsLines(const char* who) {
    programName.store(who);
    qInstallMessageHandler(reportMessage);
}

} // namespace ripple::qt
