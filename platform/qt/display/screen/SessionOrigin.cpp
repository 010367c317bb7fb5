#include "platform/qt/display/screen/SessionOrigin.h"

#include <QApplication>
#include <QGuiApplication>

namespace ripple::qt {

namespace {

bool candidate(const QWidget* w, const QWidget* exclusive) {
    if (w == nullptr || w == exclusive || !w->isWindow() || !w->isVisible() || w->isMinimized()) return false;
    // Menus, tooltips and the like come and go with the pointer.
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

QWidget* findOrigin(const QWidget* exclusive) {
    if (QWidget* active = QApplication::activeWindow(); candidate(active, exclusive)) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (candidate(w, exclusive)) return w;
    return nullptr;
}

} // namespace

SessionOrigin::SessionOrigin(const QWidget* exclusive) : window_(findOrigin(exclusive)) {}

QScreen* SessionOrigin::screen() const {
    if (window_ == nullptr) return nullptr;
    // A window across two monitors belongs to the one under its middle.
    if (QScreen* under = QGuiApplication::screenAt(window_->frameGeometry().center())) return under;
    return window_->screen();
}

void SessionOrigin::giveFocusBack() const {
    if (window_ == nullptr || !window_->isVisible()) return;
    window_->raise();
    window_->activateWindow();
}

} // namespace ripple::qt
