#pragma once

// The on-screen side of one form: a top-level widget with its controls, laid
// out from the form's design, that turns Qt's events into the form's handlers.
//
// Handlers run only through dispatch(), which runs them as the outermost frame
// for failures and keeps the widget alive while any of them runs: a handler
// may take its own window down (a click that ends the session unloads the
// window being clicked) without deleting a widget under Qt's feet.
//
// Paint handlers never run inside paintEvent: a paint only posts a request,
// and the handler runs when an event-pump pass delivers it, so a paint handler
// may pump and present like any other.

#include "platform/Runtime.h"
#include "platform/qt/windows/ClickRequestTarget.h"
#include "platform/qt/windows/PaintRequestTarget.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ripple::qt {

class FormWidget final : public QWidget, public PaintRequestTarget, public ClickRequestTarget {
    Q_OBJECT

public:
    FormWidget(const WindowDesign& design, std::shared_ptr<const WindowEvents> events);
    ~FormWidget() override;

    // Runs handler unless the window has been disposed of.
    void dispatch(const std::function<void()>& handler);

    // Takes the window down for good: hides it, runs no handler any more, and
    // deletes it now, or, when one of its handlers is running, once the last
    // of them has returned. The caller must not use the widget afterwards.
    void dispose();

    // The control called name, or nullptr.
    QWidget* control(std::string_view name) const;

    // Runs when the platform closes the window by other means than the
    // program (no handler of the program runs for that).
    std::function<void()> onClosedByPlatform;

    void requestPaint() override;
    void requestClick() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class Busy;
    void applyWindowStyle(const WindowDesign& design);
    void buildControls(const WindowDesign& design);

    std::shared_ptr<const WindowEvents> events_;
    std::map<std::string, QWidget*, std::less<>> controls_;
    int busy_ = 0;
    bool disposed_ = false;
    bool paintRequested_ = false;
};

} // namespace ripple::qt
