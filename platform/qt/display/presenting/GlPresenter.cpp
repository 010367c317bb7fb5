#include "platform/qt/display/presenting/GlPresenter.h"

#include "platform/Failure.h"
#include "platform/qt/display/pacing/VirtualRefresh.h"
#include "platform/qt/display/presenting/GlSurfaceWindow.h"
#include "platform/qt/display/presenting/PlatformSwapControl.h"
#include "platform/qt/windows/PaintRequestTarget.h"

#include <QEvent>
#include <QOpenGLFunctions>
#include <QScreen>

#include <cmath>
#include <exception>

namespace ripple::qt {

GlPresenter::GlPresenter(QWidget* parent, Settings settings, std::function<void(const std::string&)> onFailure)
    : QWidget(parent), settings_(settings), onFailure_(std::move(onFailure)), pacing_(refreshPeriod()),
      swaps_(settings_.swaps != nullptr ? settings_.swaps : std::make_shared<PlatformSwapControl>()),
      swapInterval_(settings_.pacedSwaps ? 1 : 0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::DefaultRenderableType);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(swapInterval_);
    // A reset (a GPU hang, a driver update) then shows as a context that
    // can no longer be made current.
    format.setOption(QSurfaceFormat::ResetNotification);

    context_.setFormat(format);
    if (stepFails(GlStep::MakeContext) || !context_.create()) {
        failure_ = "no OpenGL context could be made";
        return;
    }
    offscreen_.setFormat(context_.format());
    offscreen_.create();
    if (!context_.makeCurrent(&offscreen_)) {
        failure_ = "the OpenGL context could not be made current";
        return;
    }
    QOpenGLFunctions& gl = *context_.functions();
    gl.initializeOpenGLFunctions();
    if (const GLubyte* name = gl.glGetString(GL_RENDERER)) rendererName_ = reinterpret_cast<const char*>(name);
    if (!settings_.acceptSoftwareRenderer && isSoftwareRenderer(rendererName_)) {
        failure_ = softwareRendererRefusal(rendererName_);
        context_.doneCurrent();
        return;
    }
    try {
        if (stepFails(GlStep::BuildShaders)) throw Failure("the shaders did not build (as the test asked)");
        renderer_.create(lookUpGlCalls([this](const char* name) { return context_.getProcAddress(name); }),
                         context_.isOpenGLES());
        renderer_.setFitMode(settings_.fit);
    } catch (const std::exception& e) {
        failure_ = e.what();
        context_.doneCurrent();
        return;
    }
    context_.doneCurrent();

    surface_ = new GlSurfaceWindow(parent, [this] { exposed(); });
    surface_->setFormat(context_.format());
    container_ = QWidget::createWindowContainer(surface_, this);
    container_->setAttribute(Qt::WA_TransparentForMouseEvents);
    container_->setFocusPolicy(Qt::NoFocus);
    container_->setGeometry(rect());
    parent->installEventFilter(this);
    constructed_ = true;
    show();
}

GlPresenter::~GlPresenter() {
    // The context goes before the window it drew into (a child, deleted
    // after this body), taking its textures and programs with it.
    if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
}

QWindow* GlPresenter::surfaceWindow() const { return surface_; }

QSize GlPresenter::framebufferSize() const {
    const qreal ratio = surface_->devicePixelRatio();
    return {static_cast<int>(std::lround(surface_->width() * ratio)),
            static_cast<int>(std::lround(surface_->height() * ratio))};
}

std::chrono::nanoseconds GlPresenter::refreshPeriod() const {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : nullptr;
    return qt::refreshPeriod(screen != nullptr ? screen->refreshRate() : 0.0);
}

bool GlPresenter::frontIsLost() const {
    const std::shared_ptr<const MemorySurface> front = front_.lock();
    return front != nullptr && front->isLost();
}

void GlPresenter::showFrame(std::weak_ptr<const MemorySurface> front) {
    front_ = std::move(front);
    present();
}

bool GlPresenter::pacesFlips() const {
    // Only a swap that happens can pace: not before the window is shown.
    return failure_.empty() && settings_.pacedSwaps && surface_ != nullptr && surface_->isExposed() &&
           pacing_.swapPacesFlips();
}

void GlPresenter::exposed() {
    present();
    // The platform's repaint: the window's paint handler is told, as the
    // raster presenter tells it, and not while the chain is lost.
    if (!failure_.empty() || frontIsLost()) return;
    if (auto* target = dynamic_cast<PaintRequestTarget*>(parentWidget())) target->requestPaint();
}

void GlPresenter::present() {
    if (!failure_.empty() || surface_ == nullptr || !surface_->isExposed()) return;
    try {
        if (stepFails(GlStep::DrawFrame) || !context_.makeCurrent(surface_) || !context_.isValid()) {
            fail("the OpenGL context was lost");
            return;
        }
        const QSize framebuffer = framebufferSize();
        // Another screen has a refresh of its own, and may wait where the last did not.
        if (const QScreen* screen = parentWidget()->screen(); screen != screen_) {
            if (screen_ != nullptr) pacing_.restart(refreshPeriod());
            screen_ = screen;
        }
        if (const int interval = wantedSwapInterval(); interval != swapInterval_) {
            swaps_->setInterval(context_, *surface_, interval);
            swapInterval_ = interval;
        }
        if (!checked_) {
            if (!checkFirstFrame(framebuffer)) return;
            checked_ = true;
        }
        if (const std::shared_ptr<const MemorySurface> front = front_.lock()) renderer_.draw(*front, framebuffer);
        else renderer_.clear();
        context_.swapBuffers(surface_);
        if (settings_.pacedSwaps) pacing_.swapped(swaps_->swapReturned());
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

bool GlPresenter::checkFirstFrame(QSize framebuffer) {
    const std::string wrong = firstFrameCheck_.mismatch(renderer_, framebuffer, stepFails(GlStep::CheckFirstFrame));
    if (wrong.empty()) return true;
    fail(wrong);
    return false;
}

int GlPresenter::wantedSwapInterval() const {
    // A swap that does not pace the flips (one that returns every second
    // refresh, say) must not block either: it would hold the session below
    // the screen's rate, whatever else paces it. While the swaps are judged,
    // afresh too, they wait for every refresh, so that they show what they do.
    return settings_.pacedSwaps && pacing_.swapPacesFlips() ? 1 : 0;
}

bool GlPresenter::stepFails(GlStep step) const { return settings_.faults != nullptr && settings_.faults->fails(step); }

void GlPresenter::fail(std::string reason) {
    if (!failure_.empty()) return;
    failure_ = std::move(reason);
    hide();
    if (constructed_ && onFailure_) onFailure_(failure_);
}

bool GlPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parentWidget()) return false;
    switch (event->type()) {
    case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
    // Exclusive mode is lost with the activation and regained with it; the
    // display may differ afterwards (another output, a driver that now
    // waits).
    case QEvent::WindowDeactivate: awayFromScreen_ = true; break;
    case QEvent::WindowActivate:
        if (awayFromScreen_) pacing_.restart(refreshPeriod());
        awayFromScreen_ = false;
        break;
    default: break;
    }
    return false;
}

void GlPresenter::resizeEvent(QResizeEvent*) {
    if (container_ != nullptr) container_->setGeometry(rect());
}

} // namespace ripple::qt
