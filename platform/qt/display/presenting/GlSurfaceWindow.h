#pragma once

// The native window the OpenGL presenter draws into, embedded in the
// exclusive window. It takes no input: clicks and keys belong to the
// exclusive window, so it asks the platform to pass them through and hands on
// any that still reach it.

#include <QWidget>
#include <QWindow>

#include <functional>

namespace ripple::qt {

class GlSurfaceWindow final : public QWindow {
public:
    // onExpose runs whenever the platform shows (or re-shows) the window;
    // inputTarget receives what input reaches it.
    GlSurfaceWindow(QWidget* inputTarget, std::function<void()> onExpose);

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* inputTarget_;
    std::function<void()> onExpose_;
};

} // namespace ripple::qt
