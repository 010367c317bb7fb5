#pragma once

// The program's window toolkit and run-time services on Qt 6 Widgets.
//
//     QApplication app(argc, argv);
//     auto runtime = std::make_shared<ripple::qt::QtRuntime>(ripple::qt::createEmulatedDisplay());
//     ... create and show the first window ...
//     runtime->run();
//
// One event-pump pass runs the handlers of the pending events inside the
// caller; handlers may pump again. A failure that leaves a handler ends the
// program with status 1, and endProgram() with status 0; both restore the
// display's desktop first and never return. A message told to the user comes
// up in a box once the pump runs with no handler running (see UserNotice.h).

#include "platform/EmulatedDisplay.h"
#include "platform/Runtime.h"
#include "platform/qt/windows/UserNotice.h"

#include <memory>

namespace ripple::qt {

class QtRuntime final : public Runtime {
public:
    // Needs a QApplication. Without a display there is no desktop to restore
    // and createDirectX7() fails.
    explicit QtRuntime(std::shared_ptr<EmulatedDisplay> display);

    std::shared_ptr<Window> createWindow(WindowDesign design, WindowEvents events) override;
    std::shared_ptr<DirectX7> createDirectX7() override;

    void pumpEvents() override;
    [[noreturn]] void endProgram() override;

    std::string programDirectory() override;
    float secondsSinceMidnight() override;
    void tellUser(std::string_view message) override;

    // The program's idle loop: pumps, waiting without spinning while nothing
    // is pending, until the end of the program.
    [[noreturn]] void run();

    // The box that tellUser brings up, while it is on screen; nullptr otherwise.
    QMessageBox* userNotice() const;

private:
    // What waits for the end of a pass at the outermost level.
    void finishPass();

    std::shared_ptr<EmulatedDisplay> display_;
    std::unique_ptr<UserNotice> notice_;
};

} // namespace ripple::qt
