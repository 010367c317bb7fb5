#pragma once

// The program's message box for the user: one at a time, over the program's
// window that is on screen, shown from the idle loop.
//
// A message is kept when it comes and shown only once no handler of the
// program is running: a session runs inside the handler that started it, so
// by then its loop has left and its failure path has given the desktop back.
// The box is not modal and is shown, never run: nothing waits for the user to
// close it, and the program's windows stay usable meanwhile.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace ripple::qt {

class UserNotice final : public QObject {
public:
    UserNotice() = default;
    // Takes the box down with it.
    ~UserNotice() override;
    UserNotice(const UserNotice&) = delete;
    UserNotice& operator=(const UserNotice&) = delete;

    // Keeps message and returns. It replaces a message still waiting, and
    // once shown the text of a box still on screen, so boxes do not pile up.
    void post(QString message);
    // Shows the message waiting, if any, unless a handler is running. The
    // runtime asks after each outermost pump pass; a pass of any other event
    // loop asks too.
    void showWhenIdle();

    // The box on screen, or nullptr.
    QMessageBox* box() const;

private:
    std::optional<QString> waiting_;
    QPointer<QMessageBox> box_;
};

} // namespace ripple::qt
