#pragma once

// Which presenter draws each output of the layer-shell session, by the
// program's rules for OpenGL (PresenterChoice.h): OpenGL unless
// RIPPLE_PRESENTER says raster, a software renderer refused unless it says
// gl; and from OpenGL's first failure on, on any output (it could not be
// made, its first frame read back wrong, a lost context, a failed swap),
// the raster presenter for every output for the rest of the program, with
// one line saying why. The output whose frame failed gets that frame again
// from the raster presenter at once: the frame callback asked for before
// the failed swap may never come, and without a frame shown the output
// would ask for no other.

#include "platform/qt/display/presenting/PresenterChoice.h"
#include "platform/qt/layershell/OutputPresenter.h"

#include <functional>
#include <memory>
#include <string>

namespace ripple::qt {

// What the choice makes its presenters with; tests pass fakes.
struct OutputPresenterSources {
    // OpenGL's presenter for one output; acceptSoftwareRenderer as in
    // EglSurfacePresenter::Settings. Its failures raise Failure out of present().
    std::function<std::unique_ptr<OutputPresenter>(bool acceptSoftwareRenderer)> gl;
    std::function<std::unique_ptr<OutputPresenter>()> raster;
    // Says the line about OpenGL's failure (the program's stderr).
    std::function<void(const std::string&)> say;
};

class OutputPresenterChoice {
public:
    OutputPresenterChoice(PresenterPreference preference, OutputPresenterSources sources);
    OutputPresenterChoice(const OutputPresenterChoice&) = delete;
    OutputPresenterChoice& operator=(const OutputPresenterChoice&) = delete;

    // A new output's presenter, which falls back as above. The choice
    // outlives it.
    std::unique_ptr<OutputPresenter> presenterForOutput();
    // OpenGL has failed: no output draws with it any more.
    bool glGivenUp() const { return glGivenUp_; }

private:
    class FallingBack;

    void giveUpGl(const std::string& reason);

    PresenterPreference preference_;
    OutputPresenterSources sources_;
    bool glGivenUp_ = false;
    bool glShownFrame_ = false; // some output has shown a frame with OpenGL
};

} // namespace ripple::qt
