#include "platform/qt/windows/ProgramExit.h"

#include "platform/OneLine.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ripple::qt {

namespace {

std::weak_ptr<EmulatedDisplay>& displayToRestore() {
    static std::weak_ptr<EmulatedDisplay> display;
    return display;
}

void takeWindowsDown() noexcept {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    // Hiding runs no handler of ours (closing would send close requests).
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) window->hide();
}

} // namespace

void setDisplayToRestore(std::weak_ptr<EmulatedDisplay> display) { displayToRestore() = std::move(display); }

void exitProgram(int status) noexcept {
    // A second request while the first one is taking the windows down ends at once.
    static bool exiting = false;
    if (!exiting) {
        exiting = true;
        if (const std::shared_ptr<EmulatedDisplay> display = displayToRestore().lock()) display->restoreDesktop();
        takeWindowsDown();
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

void failProgram(std::string_view message) noexcept {
    reportLine("ripple", message.empty() ? std::string_view("unexpected failure") : message);
    exitProgram(1);
}

} // namespace ripple::qt
