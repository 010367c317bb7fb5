#include "platform/qt/layershell/OutputPresenterChoice.h"

#include "platform/Failure.h"

namespace ripple::qt {

// One output's presenter: OpenGL's until OpenGL is given up, the raster
// presenter from then on.
class OutputPresenterChoice::FallingBack final : public OutputPresenter {
public:
    FallingBack(OutputPresenterChoice& choice, std::unique_ptr<OutputPresenter> gl)
        : choice_(choice), gl_(std::move(gl)) {}

    bool canPresent(std::int32_t width, std::int32_t height) const override {
        return current().canPresent(width, height);
    }
    std::int32_t width() const override { return current().width(); }
    std::int32_t height() const override { return current().height(); }

    void present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width, std::int32_t height,
                 std::int32_t scale) override {
        if (gl_ != nullptr && !choice_.glGivenUp()) {
            try {
                gl_->present(front, surface, width, height, scale);
                choice_.glShownFrame_ = true;
                return;
            } catch (const Failure& failure) {
                choice_.giveUpGl(failure.what());
            }
        }
        if (raster_ == nullptr) {
            // OpenGL's surface goes before the raster presenter's buffers come.
            gl_.reset();
            raster_ = choice_.sources_.raster();
        }
        raster_->present(front, surface, width, height, scale);
    }

private:
    const OutputPresenter& current() const { return raster_ != nullptr ? *raster_ : *gl_; }

    OutputPresenterChoice& choice_;
    std::unique_ptr<OutputPresenter> gl_;
    std::unique_ptr<OutputPresenter> raster_;
};

OutputPresenterChoice::OutputPresenterChoice(PresenterPreference preference, OutputPresenterSources sources)
    : preference_(preference), sources_(std::move(sources)) {}

std::unique_ptr<OutputPresenter> OutputPresenterChoice::presenterForOutput() {
    if (preference_ == PresenterPreference::Raster || glGivenUp_) return sources_.raster();
    return std::make_unique<FallingBack>(*this, sources_.gl(preference_ == PresenterPreference::Gl));
}

void OutputPresenterChoice::giveUpGl(const std::string& reason) {
    if (glGivenUp_) return;
    glGivenUp_ = true;
    if (glShownFrame_) sources_.say("showing frames without OpenGL from now on: " + reason);
    // As in the program's window: chosen by itself at the start, the raster
    // presenter is no news, since most machines without a GPU take it at
    // every start; asked for, OpenGL's absence is.
    else if (preference_ == PresenterPreference::Gl) sources_.say("showing frames without OpenGL: " + reason);
}

} // namespace ripple::qt
