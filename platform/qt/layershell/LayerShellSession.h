#pragma once

// The ripple as the wallpaper or the screen saver of a Wayland compositor
// with the layer shell: one layer surface per output, following outputs as
// they come and go, and one ripple for all of them, stepped at the pace of
// their frame callbacks (FrameTurns.h). Between frames the process sleeps in
// Qt's event loop, the compositor's socket watched there; nothing runs while
// no output asks for a frame. The screen saver ends at the user's first key,
// button or move; both end on end() (SIGTERM, SIGINT).

#include "platform/MemorySurface.h"
#include "platform/qt/layershell/OutputPresenter.h"
#include "platform/qt/layershell/ShownOutput.h"
#include "platform/qt/saver/PictureRotation.h"
#include "platform/qt/saver/RippleFrames.h"
#include "platform/wayland/SeatActivity.h"
#include "platform/wayland/WaylandDisplay.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ripple::qt {

struct LayerShellSettings {
    wayland::LayerRole role = wayland::LayerRole::Wallpaper;
    OutputFit fit = OutputFit::Contain;
    // The rotation's: the mode, the readout, the pictures.
    SaverSettings pictures;
};

class LayerShellSession final : private RippleFrames, private wayland::OutputEvents {
public:
    // display: connected, with the layer shell (and the seat for the saver).
    // Needs the Qt application.
    LayerShellSession(wayland::WaylandDisplay& display, LayerShellSettings settings);
    ~LayerShellSession() override;

    // Until end() or the user's coming back; why it stopped short, empty
    // when it just ended.
    std::string run();
    void end();

private:
    // wayland::OutputEvents
    void outputAdded(wayland::WaylandOutput& output) override;
    void outputRemoved(wayland::WaylandOutput& output) override;
    // RippleFrames
    void flip() override;

    void socketReadable();
    void socketWritable();
    // After every dispatch: closed surfaces dropped, the outputs that want
    // a frame served, the requests sent.
    void afterEvents();
    void serveOutputs();
    void step(ShownOutput& output);
    void send();
    void changePicture();
    void fail(const std::string& why);

    wayland::WaylandDisplay& display_;
    LayerShellSettings settings_;
    PictureRotation pictures_;
    const saver::SaverOptions& options_; // the rotation's
    std::uint64_t newestFrame_ = 0;
    ShownOutput* stepping_ = nullptr; // the output whose turn steps the ripple
    std::map<std::uint32_t, std::unique_ptr<ShownOutput>> outputs_;
    std::unique_ptr<wayland::SeatActivity> seat_;
    QEventLoop loop_;
    QSocketNotifier readable_;
    QSocketNotifier writable_;
    bool ended_ = false;
    std::string failure_;
};

} // namespace ripple::qt
