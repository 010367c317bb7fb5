#include "platform/qt/windows/QtRuntime.h"

#include "platform/qt/windows/BuiltInFont.h"

#include "platform/Failure.h"
#include "platform/qt/windows/HandlerGuard.h"
#include "platform/qt/windows/ProgramExit.h"
#include "platform/qt/windows/QtWindow.h"

#include <QApplication>
#include <QTime>

namespace ripple::qt {

namespace {

// Windows disposed of from inside one of their own handlers go through Qt's
// deferred deletion. Qt delivers those by itself once the pump runs at an outer
// level than the one they were posted at; the ones posted at the outermost level
// (no event being delivered) need asking for. Asking is safe only there: deeper
// down it would also delete objects whose own events are still being delivered.
void deleteDisposedWindows() {
    if (runningHandlers() == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

QtRuntime::QtRuntime(std::shared_ptr<EmulatedDisplay> display)
    : display_(std::move(display)), notice_(std::make_unique<UserNotice>()) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        throw Failure("the window services need a QApplication");
    setDisplayToRestore(display_);
    useBuiltInFontForWindows();
}

std::shared_ptr<Window> QtRuntime::createWindow(WindowDesign design, WindowEvents events) {
    return std::make_shared<QtWindow>(std::move(design), std::move(events));
}

std::shared_ptr<DirectX7> QtRuntime::createDirectX7() {
    if (!display_) throw Failure("there is no display");
    return display_->newDirectX7();
}

void QtRuntime::pumpEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    finishPass();
}

void QtRuntime::endProgram() { exitProgram(0); }

std::string QtRuntime::programDirectory() { return QCoreApplication::applicationDirPath().toStdString(); }

float QtRuntime::secondsSinceMidnight() {
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

void QtRuntime::run() {
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        finishPass();
    }
}

void QtRuntime::tellUser(std::string_view message) {
    notice_->post(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

QMessageBox* QtRuntime::userNotice() const { return notice_->box(); }

void QtRuntime::finishPass() {
    deleteDisposedWindows();
    // The handler that started a session returns only once the session is
    // over: the first pass with no handler running comes after the session.
    notice_->showWhenIdle();
}

} // namespace ripple::qt
