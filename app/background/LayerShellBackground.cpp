#include "app/background/BackgroundStart.h"

#include "app/background/BackgroundPictures.h"

#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/layershell/LayerShellSession.h"
#include "platform/qt/saver/TerminationSignal.h"
#include "platform/qt/windows/ApplicationStart.h"
#include "platform/qt/windows/QtMessageLines.h"
#include "platform/qt/windows/SessionBus.h"
#include "platform/wayland/WaylandDisplay.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <string>

namespace ripple {

namespace {

int fail(const std::string& line) {
    reportLine("ripple", line);
    return 1;
}

std::string noLayerShell(saver::BackgroundRole role) {
    const char* what = role == saver::BackgroundRole::Saver ? "the screen saver cannot be shown here"
                                                            : "the wallpaper cannot be drawn here";
    return std::string("this compositor offers no layer shell (zwlr_layer_shell_v1), so ") + what +
           "; the full-screen program (ripple) works here";
}

} // namespace

int runOnLayerShell(const saver::BackgroundOptions& options, const std::filesystem::path& programDirectory,
                    char** argv) {
    // Qt draws nothing on the compositor itself: the surfaces are ours, and
    // Qt only runs the event loop and lays out the readout's text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing here talks to the session bus; no look-up may start one.
    qt::disableSessionBus();
    qt::reportQtMessagesAsLines("ripple");

    const bool saver = options.role == saver::BackgroundRole::Saver;
    std::string failure;
    try {
        wayland::WaylandDisplay display(saver);
        if (display.layerShell() == nullptr) return fail(noLayerShell(options.role));
        if (display.shm() == nullptr || display.compositor() == nullptr)
            return fail("this compositor offers no wl_shm or wl_compositor to draw with");

        // Qt sees the program's name alone: every argument is ours.
        int qtArgc = 1;
        const auto application = qt::openApplication(qtArgc, argv);

        qt::LayerShellSettings settings;
        settings.role = saver ? wayland::LayerRole::Saver : wayland::LayerRole::Wallpaper;
        settings.fit = options.fill ? qt::FrameFitMode::Cover : qt::FrameFitMode::Contain;
        settings.pictures = backgroundPictures(options, programDirectory);
        qt::LayerShellSession session(display, std::move(settings));
        // SIGTERM and SIGINT are how a wallpaper is ended: status 0.
        qt::TerminationSignal termination([&session] { session.end(); });
        failure = session.run();
    } catch (const Failure& error) {
        failure = error.what();
    }
    if (!failure.empty()) return fail(failure);
    return 0;
}

} // namespace ripple
