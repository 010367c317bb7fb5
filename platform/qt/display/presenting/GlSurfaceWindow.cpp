#include "platform/qt/display/presenting/GlSurfaceWindow.h"

#include <QCoreApplication>
#include <QEvent>

namespace ripple::qt {

GlSurfaceWindow::GlSurfaceWindow(QWidget* inputTarget, std::function<void()> onExpose)
    : inputTarget_(inputTarget), onExpose_(std::move(onExpose)) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFlag(Qt::WindowTransparentForInput);
}

void GlSurfaceWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) onExpose_();
}

bool GlSurfaceWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The window covers the target from its top-left corner, so the
        // positions mean the same there.
        return QCoreApplication::sendEvent(inputTarget_, event);
    default: return QWindow::event(event);
    }
}

} // namespace ripple::qt
