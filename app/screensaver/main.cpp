// The ripple as a program of the X11 screen-saver daemon: drawn in the window
// the daemon (or its settings dialog's preview) gives, until that window goes
// or the daemon ends it with SIGTERM.

#include "app/screensaver/FallbackPicture.h"
#include "platform/DisplayModes.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/saver/HostWindow.h"
#include "platform/qt/saver/SaverSession.h"
#include "platform/qt/saver/TerminationSignal.h"
#include "platform/qt/windows/ApplicationStart.h"
#include "platform/qt/windows/QtMessageLines.h"
#include "platform/qt/windows/SessionBus.h"
#include "saver/SaverOptions.h"
#include "saver/SaverPreferences.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

int fail(const std::string& line) {
    ripple::reportLine("ripple", line);
    return 1;
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool onWayland() {
    const std::string platform = environment("QT_QPA_PLATFORM").value_or("");
    const bool noX = environment("DISPLAY").value_or("").empty();
    return platform.starts_with("wayland") || (noX && !environment("WAYLAND_DISPLAY").value_or("").empty());
}

} // namespace

int main(int argc, char** argv) {
    using namespace ripple;
    // Qt's warnings land in the daemon's log too, and name files and folders.
    qt::reportQtMessagesAsLines("ripple");
    if (onWayland())
        return fail("Wayland has no protocol for a screen saver of another program; this runs under X11 only");
    if (environment("DISPLAY").value_or("").empty()) return fail("no X display to draw in: DISPLAY is not set");
    // The window ids the daemon gives are X11's, whatever else the session has.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Nothing of ours talks to the session bus, but Qt's bridge to assistive
    // technologies connects to it as the first window shows, and a screen
    // saver that takes no input has nobody to assist. An address of no known
    // transport makes every connection to the bus fail at once, starting nothing.
    qt::disableSessionBus();

    const auto displayModes = newDisplayModeList();
    const saver::ParsedOptions parsed = saver::parseSaverOptions(std::vector<std::string>(argv + 1, argv + argc),
                                                                 environment("XSCREENSAVER_WINDOW"),
                                                                 saver::offeredModes(*displayModes));
    if (const auto* problem = std::get_if<std::string>(&parsed)) return fail(*problem);

    const auto application = qt::openApplication(argc, argv);
    const std::string hackDirectory = QCoreApplication::applicationDirPath().toStdString();

    qt::SaverSettings settings;
    settings.options = std::get<saver::SaverOptions>(parsed);
    const saver::ParsedPreferences preferences = saver::readSaverPreferences(environment("HOME").value_or(""));
    for (const std::string& complaint : preferences.complaints) reportLine("ripple", complaint);
    settings.preferences = preferences.preferences;
    settings.fallbackPicture = [hackDirectory] { return fallbackPicture(hackDirectory); };

    int signal = 0;
    std::string failure;
    try {
        std::unique_ptr<qt::HostWindow> host = settings.options.windowId
                                                   ? std::make_unique<qt::HostWindow>(*settings.options.windowId)
                                                   : qt::HostWindow::rootWindow();
        qt::SaverSession session(*host, std::move(settings));
        qt::TerminationSignal termination([&session] { session.end(); });
        failure = session.run();
        signal = termination.received();
    } catch (const Failure& error) {
        failure = error.what();
    }
    // Everything of ours is gone by now: the window, the presenter, the
    // connection to the display.
    if (signal != 0) qt::TerminationSignal::endBySignal(signal);
    if (!failure.empty()) return fail(failure);
    return 0;
}
