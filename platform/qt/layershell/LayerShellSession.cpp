#include "platform/qt/layershell/LayerShellSession.h"

#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "platform/qt/layershell/EglOutputPresenter.h"
#include "platform/qt/layershell/FrameTurns.h"
#include "platform/qt/layershell/RasterOutputPresenter.h"

#include <exception>

namespace ripple::qt {

LayerShellSession::LayerShellSession(wayland::WaylandDisplay& display, LayerShellSettings settings)
    : RippleFrames(settings.pictures.options.mode, settings.pictures.options.showFrameRate), display_(display),
      settings_(std::move(settings)), pictures_(std::move(settings_.pictures)), options_(pictures_.settings().options),
      presenters_(
          presenterPreference(),
          {.gl =
               [this](bool acceptSoftwareRenderer) {
                   return std::make_unique<EglOutputPresenter>(
                       display_.display(),
                       egl::EglSurfacePresenter::Settings{
                           .acceptSoftwareRenderer = acceptSoftwareRenderer, .faults = nullptr, .fit = settings_.fit});
               },
           .raster =
               [this] {
                   return std::make_unique<RasterOutputPresenter>(display_.shm(), settings_.fit, display_.failure());
               },
           .say = [](const std::string& line) { reportLine("ripple", line); }}),
      readable_(display.fd(), QSocketNotifier::Read), writable_(display.fd(), QSocketNotifier::Write) {
    changePicture();

    writable_.setEnabled(false);
    QObject::connect(&readable_, &QSocketNotifier::activated, [this] { socketReadable(); });
    QObject::connect(&writable_, &QSocketNotifier::activated, [this] { socketWritable(); });
    if (settings_.role == wayland::LayerRole::Saver)
        if (wl_seat* seat = display_.bindSeat())
            seat_ = std::make_unique<wayland::SeatActivity>(
                seat, display_.seatVersion(), [this] { end(); }, display_.failure());
    display_.setOutputEvents(this);
    for (const auto& [name, output] : display_.outputs()) outputAdded(*output);
}

LayerShellSession::~LayerShellSession() {
    display_.setOutputEvents(nullptr);
    // The surfaces and the seat's devices go before the globals they came from.
    outputs_.clear();
    seat_.reset();
    try {
        display_.flush();
    } catch (const Failure&) {
        // The connection is gone already; nothing is left to tell it.
    }
}

std::string LayerShellSession::run() {
    afterEvents();
    if (!ended_) loop_.exec();
    return failure_;
}

void LayerShellSession::end() {
    ended_ = true;
    loop_.quit();
}

void LayerShellSession::outputAdded(wayland::WaylandOutput& output) {
    outputs_[output.globalName()] = std::make_unique<ShownOutput>(display_.compositor(), display_.layerShell(), output,
                                                                  settings_.role, presenters_.presenterForOutput(),
                                                                  display_.failure());
}

void LayerShellSession::outputRemoved(wayland::WaylandOutput& output) { outputs_.erase(output.globalName()); }

void LayerShellSession::socketReadable() {
    // A slot of Qt's: nothing may leave it.
    try {
        display_.readAndDispatch();
        afterEvents();
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void LayerShellSession::socketWritable() {
    try {
        if (display_.flush()) writable_.setEnabled(false);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void LayerShellSession::afterEvents() {
    // EGL reads the socket too, for its own queue, while it is made and
    // while it swaps; what it reads for ours (a frame callback, a
    // configure) waits in the queue, with the socket drained: it is run
    // here, before the loop sleeps on the socket.
    do {
        std::erase_if(outputs_, [](const auto& entry) { return entry.second->isClosed(); });
        serveOutputs();
    } while (!ended_ && display_.dispatchPending());
    send();
}

void LayerShellSession::serveOutputs() {
    for (const auto& [name, output] : outputs_) {
        if (ended_) return;
        if (!output->wantsFrame()) continue;
        if (turnFor(output->shownFrame(), newestFrame_) == OutputTurn::StepRipple) step(*output);
        else output->show(*front(), newestFrame_);
    }
}

void LayerShellSession::step(ShownOutput& output) {
    if (pictures_.due()) changePicture();
    stepping_ = &output;
    const FrameOutcome outcome = RippleFrames::step();
    stepping_ = nullptr;
    if (!rippleFailure().empty()) return fail(rippleFailure());
    // A frame abandoned half-way still answers the output with the newest
    // whole one, so that its callbacks keep coming.
    if (outcome.end == FrameEnd::Abandoned) output.show(*front(), newestFrame_);
}

void LayerShellSession::send() {
    if (!display_.flush()) writable_.setEnabled(true);
}

void LayerShellSession::flip() {
    // The frame's way to the outputs: the stepping one now, the others as
    // their callbacks come.
    front()->swapPixels(back());
    ++newestFrame_;
    stepping_->show(*front(), newestFrame_);
}

void LayerShellSession::changePicture() {
    std::shared_ptr<MemorySurface> picture = pictures_.next(hasPicture(), {});
    pictures_.restart();
    if (picture == nullptr) return; // the one shown stays
    show(std::move(picture));
    pictures_.changed();
}

void LayerShellSession::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    end();
}

} // namespace ripple::qt
