#pragma once

// Which presenter shows the exclusive window's frames. OpenGL where the GPU
// can do it: a context can be made, the shaders build, the renderer is not
// one of Mesa's that run on the CPU, and the first frame reads back as
// drawn. Otherwise, and for the rest of the program once OpenGL has failed
// (also later, say a lost context), the raster presenter, with one line on
// stderr saying why. RIPPLE_PRESENTER=gl or =raster forces one; gl is then
// taken on a software renderer too, and still falls back for good when it
// fails.
// Nothing to show on offscreen and minimal platforms: raster there.

#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/FramePresenter.h"
#include "platform/qt/display/presenting/GlPresenter.h"
#include "platform/qt/display/presenting/GlStepFaults.h"
#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

namespace ripple::qt {

enum class PresenterPreference { Automatic, Gl, Raster };

// What RIPPLE_PRESENTER asks for; anything else than gl or raster is
// automatic (and said so on stderr, once).
PresenterPreference presenterPreference();

// Forgets that OpenGL failed before (for tests).
void resetPresenterChoiceForTesting();

class PresenterChoice {
public:
    // The presenter over window; pacedSwaps, glFaults and fit as in GlPresenter::Settings.
    PresenterChoice(QWidget* window, bool pacedSwaps, std::shared_ptr<const GlStepFaults> glFaults = nullptr,
                    FrameFitMode fit = FrameFitMode::Contain);
    ~PresenterChoice();
    PresenterChoice(const PresenterChoice&) = delete;
    PresenterChoice& operator=(const PresenterChoice&) = delete;

    // The presenter showing frames now (null once the window has gone).
    FramePresenter* presenter() const;

    // After the application has gone, nothing of Qt may be touched: only let go.
    void abandon() noexcept;

private:
    void useRaster(std::weak_ptr<const MemorySurface> front);
    void glFailed(const std::string& reason);

    QPointer<QWidget> window_;
    FrameFitMode fit_;
    QPointer<GlPresenter> gl_;
    QPointer<RasterPresenter> raster_;
};

} // namespace ripple::qt
