#pragma once

// The presenter that lets the GPU show the frame: a native OpenGL window
// embedded over the whole exclusive window, drawn by GlFrameRenderer. A
// frame is drawn and swapped in showFrame itself, so that a swap waiting for
// the vertical blank paces the flip that showed it; SwapPacing finds out
// whether it does, afresh after exclusive mode is regained and after a
// change of screen. A swap found not to pace is asked not to wait at all
// (swap interval 0): the steady refresh then paces the flips at the
// screen's rate, which a swap that waits for two refreshes would halve.
//
// Whatever goes wrong (no context, shaders that do not build, a software
// renderer where that is not wanted, a first frame that reads back wrong, a
// lost context) ends it: failure() says why, at once for what the
// constructor finds, through onFailure for what comes later. It never shows
// a frame again after that; the caller puts another presenter in its place.

#include "platform/MemorySurface.h"
#include "platform/qt/display/pacing/SwapPacing.h"
#include "platform/qt/display/presenting/FramePresenter.h"
#include "platform/qt/display/presenting/GlFirstFrameCheck.h"
#include "platform/qt/display/presenting/GlFrameRenderer.h"
#include "platform/qt/display/presenting/GlStepFaults.h"
#include "platform/qt/display/presenting/SoftwareRenderer.h"
#include "platform/qt/display/presenting/SwapControl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace ripple::qt {

class GlSurfaceWindow;

class GlPresenter final : public QWidget, public FramePresenter {
    Q_OBJECT
public:
    struct Settings {
        // Swap interval 1, and flips paced by the swap when it waits; swap
        // interval 0 once it is judged not to, so that the refresh paces them.
        bool pacedSwaps = true;
        // Used even on a software renderer (for troubleshooting and tests).
        bool acceptSoftwareRenderer = false;
        // Steps made to fail as the platform would (tests); null: none.
        std::shared_ptr<const GlStepFaults> faults;
        // What the swaps do where the platform decides (tests); null: the platform's.
        std::shared_ptr<SwapControl> swaps;
        // Inside the window with bars, or covering it with the edges cropped.
        FrameFitMode fit = FrameFitMode::Contain;
    };

    // Covers parent and follows its size; parent is also the window that
    // gets the input and whose paint handler is told about exposures.
    GlPresenter(QWidget* parent, Settings settings, std::function<void(const std::string&)> onFailure);
    ~GlPresenter() override;

    // Empty while the presenter works; otherwise why it does not.
    const std::string& failure() const { return failure_; }

    void showFrame(std::weak_ptr<const MemorySurface> front) override;
    bool pacesFlips() const override;

    // The frame last given to show.
    const std::weak_ptr<const MemorySurface>& front() const { return front_; }
    const SwapPacing& pacing() const { return pacing_; }
    // The native window drawn into (null when the constructor failed).
    QWindow* surfaceWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void exposed();
    void present();
    bool checkFirstFrame(QSize framebuffer);
    void fail(std::string reason);
    bool stepFails(GlStep step) const;
    int wantedSwapInterval() const;
    QSize framebufferSize() const;
    std::chrono::nanoseconds refreshPeriod() const;
    bool frontIsLost() const;

    Settings settings_;
    std::function<void(const std::string&)> onFailure_;
    std::weak_ptr<const MemorySurface> front_;
    std::string failure_;
    std::string rendererName_;
    bool constructed_ = false;
    bool checked_ = false;
    bool awayFromScreen_ = false;
    const QScreen* screen_ = nullptr; // the last frame's

    // The offscreen surface outlives the context, which may be current on it.
    QOffscreenSurface offscreen_;
    QOpenGLContext context_;
    GlFrameRenderer renderer_;
    GlSurfaceWindow* surface_ = nullptr; // owned by container_
    QWidget* container_ = nullptr;
    GlFirstFrameCheck firstFrameCheck_;
    SwapPacing pacing_;
    std::shared_ptr<SwapControl> swaps_;
    int swapInterval_; // the one last asked for
};

} // namespace ripple::qt
