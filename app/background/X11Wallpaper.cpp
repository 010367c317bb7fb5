// The wallpaper on X11: the screen saver's session in a desktop window of
// our own, below every other window, until SIGTERM or SIGINT ends it (the
// end a session's log in or a terminal's Ctrl-C asks for, so status 0), or
// the display goes.

#include "app/background/BackgroundStart.h"

#include "app/background/BackgroundPictures.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/saver/DesktopWindow.h"
#include "platform/qt/saver/HostWindow.h"
#include "platform/qt/saver/SaverSession.h"
#include "platform/qt/saver/TerminationSignal.h"
#include "platform/qt/windows/ApplicationStart.h"
#include "platform/qt/windows/QtMessageLines.h"
#include "platform/qt/windows/SessionBus.h"

#include <optional>
#include <string>

namespace ripple {

namespace {

constexpr const char* kWindowName = "ripple";

} // namespace

int runX11Wallpaper(const saver::BackgroundOptions& options, const std::filesystem::path& programDirectory,
                    char** argv) {
    qt::reportQtMessagesAsLines("ripple");
    // The desktop window is X11's, whatever else the session has.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A wallpaper takes no input and has nobody for Qt's accessibility
    // bridge to assist: no session bus is asked or started.
    qt::disableSessionBus();
    // Qt sees the program's name alone: every argument is ours.
    int qtArgc = 1;
    const auto application = qt::openApplication(qtArgc, argv);

    std::string failure;
    try {
        // Watched from the start: a signal that comes while the window is
        // being made ends the session as soon as it runs.
        qt::SaverSession* running = nullptr;
        const qt::TerminationSignal termination([&running] {
            if (running != nullptr) running->end();
        });
        const qt::DesktopWindow desktop(kWindowName);
        qt::HostWindow host(desktop.id());
        qt::SaverSession session(host, backgroundPictures(options, programDirectory),
                                 options.fill ? qt::FrameFitMode::Cover : qt::FrameFitMode::Contain);
        running = &session;
        if (termination.received() == 0) failure = session.run();
        if (failure.empty() && termination.received() == 0)
            failure = "the wallpaper's window was destroyed by another program, or the X display went";
        // The session, its windows and the desktop window go before the end.
    } catch (const Failure& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        reportLine("ripple", failure);
        return 1;
    }
    return 0;
}

} // namespace ripple
