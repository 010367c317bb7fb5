#include "platform/qt/windows/UserNotice.h"

#include "platform/qt/windows/FormWidget.h"
#include "platform/qt/windows/HandlerGuard.h"

#include <QApplication>
#include <QTimer>

#include <utility>

namespace ripple::qt {

namespace {

// A window of the program the user can see and work with; the session's
// full-screen window is no place for a box.
bool isOwnWindowOnScreen(QWidget* window) {
    return qobject_cast<FormWidget*>(window) != nullptr && window->isVisible() && !window->isFullScreen();
}

// The window the box belongs over: the program's active one, else the first
// of its windows on screen; none when nothing of the program is on screen.
QWidget* windowToShowOver() {
    if (QWidget* active = QApplication::activeWindow(); isOwnWindowOnScreen(active)) return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (isOwnWindowOnScreen(window)) return window;
    return nullptr;
}

} // namespace

UserNotice::~UserNotice() { delete box_.data(); }

void UserNotice::post(QString message) {
    waiting_ = std::move(message);
    // Wakes an idle loop that waits for events; the runtime's own passes ask
    // without it.
    QTimer::singleShot(0, this, [this] { showWhenIdle(); });
}

void UserNotice::showWhenIdle() {
    if (!waiting_ || runningHandlers() > 0) return;
    const QString text = *std::exchange(waiting_, std::nullopt);

    if (QMessageBox* shown = box()) {
        shown->setText(text);
        shown->raise();
        return;
    }
    delete box_.data(); // closed by the user and not deleted yet
    auto* created =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Ripple"), text, QMessageBox::Ok, windowToShowOver());
    created->setObjectName(QStringLiteral("UserNotice"));
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->setWindowModality(Qt::NonModal);
    box_ = created;
    created->show();
}

QMessageBox* UserNotice::box() const { return box_ && box_->isVisible() ? box_.data() : nullptr; }

} // namespace ripple::qt
