#include "platform/qt/windows/ApplicationIdentity.h"

#include "platform/Failure.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QString>

namespace ripple::qt {

namespace {
// One PNG per size, painted by the build (make-icon).
constexpr const char* kIconResources = ":/ripple/icon";
} // namespace

void identifyApplication() {
    // No display name: Qt would append it to every window caption.
    QGuiApplication::setApplicationName(QStringLiteral("ripple"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ripple"));

    const QDir resources(QString::fromLatin1(kIconResources));
    QIcon icon;
    // Each file's own header gives its size.
    for (const QString& name : resources.entryList(QDir::Files)) icon.addFile(resources.filePath(name));
    if (icon.isNull()) throw Failure("the built-in icon is missing");
    QGuiApplication::setWindowIcon(icon);
}

} // namespace ripple::qt
