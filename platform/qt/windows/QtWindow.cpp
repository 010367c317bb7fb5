#include "platform/qt/windows/QtWindow.h"

#include "platform/Failure.h"
#include "platform/qt/windows/FormControls.h"
#include "platform/qt/windows/ProgramExit.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QLabel>
#include <QListWidget>

#include <string>

namespace ripple::qt {

QtWindow::QtWindow(WindowDesign design, WindowEvents events)
    : design_(std::move(design)), events_(std::make_shared<const WindowEvents>(std::move(events))) {}

QtWindow::~QtWindow() {
    if (form_) {
        forgetWidget(handle_);
        form_->dispose();
    }
}

FormWidget* QtWindow::build() {
    if (form_) return form_;
    auto* form = new FormWidget(design_, events_);
    form->onClosedByPlatform = [this] { closedByPlatform(); };
    form_ = form;
    handle_ = registerWidget(form);
    form->dispatch(events_->load);
    return form_;
}

void QtWindow::load() { build(); }

WindowHandle QtWindow::handle() {
    build();
    return handle_;
}

void QtWindow::show() {
    FormWidget* form = build();
    if (form == nullptr) return;
    form->show();
    form->raise();
    form->activateWindow();
}

void QtWindow::unload() {
    if (!form_) return;
    forgetWidget(handle_);
    FormWidget* form = form_;
    form_ = nullptr;
    form->dispose();
}

bool QtWindow::exists() const { return !form_.isNull(); }

// Our windows offer no close button, so a close from the window manager
// (Alt+F4, its own menu) is the user asking to leave: the window goes without
// any handler of the program, and the program ends at once with the desktop
// restored, whether or not a session is running. (The close of the session's
// own full-screen window never gets here: the display takes it for the end of
// the session.)
void QtWindow::closedByPlatform() {
    unload();
    exitProgram(0);
}

template <class Control>
Control& QtWindow::control(std::string_view name, const char* kind) {
    FormWidget* form = build();
    if (form == nullptr) throw Failure(design_.name + " was unloaded while it loaded");
    QWidget* widget = form->control(name);
    if (widget == nullptr) throw Failure(design_.name + " has no control " + std::string(name));
    auto* typed = qobject_cast<Control*>(widget);
    if (typed == nullptr) throw Failure(design_.name + "." + std::string(name) + " is not a " + kind);
    return *typed;
}

void QtWindow::setLabelText(std::string_view name, std::string_view text) {
    control<QLabel>(name, "label").setText(labelText(text));
}

void QtWindow::addListRow(std::string_view name, std::string_view text) {
    control<QListWidget>(name, "list box").addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::int32_t QtWindow::listIndex(std::string_view name) {
    // The current row is not enough: a list that gets the focus has a current
    // row without any row being selected.
    const QList<QListWidgetItem*> selected = control<QListWidget>(name, "list box").selectedItems();
    if (selected.isEmpty()) return -1;
    return static_cast<std::int32_t>(selected.front()->listWidget()->row(selected.front()));
}

} // namespace ripple::qt
