#include "platform/qt/display/presenting/PresenterChoice.h"

#include "platform/OneLine.h"

#include <QGuiApplication>

#include <cstdio>

namespace ripple::qt {

namespace {

// Once OpenGL has failed it is not tried again in this program.
bool glFailedBefore = false;
bool preferenceWarned = false;

void say(const std::string& line) { reportLine("ripple", line); }

bool platformShowsNothing() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

PresenterPreference presenterPreference() {
    const QByteArray value = qgetenv("RIPPLE_PRESENTER");
    if (value == "gl") return PresenterPreference::Gl;
    if (value == "raster") return PresenterPreference::Raster;
    if (!value.isEmpty() && !preferenceWarned) {
        preferenceWarned = true;
        say("RIPPLE_PRESENTER=" + value.toStdString() + " is neither gl nor raster; choosing by itself");
    }
    return PresenterPreference::Automatic;
}

void resetPresenterChoiceForTesting() {
    glFailedBefore = false;
    preferenceWarned = false;
}

PresenterChoice::PresenterChoice(QWidget* window, bool pacedSwaps, std::shared_ptr<const GlStepFaults> glFaults,
                                 FrameFitMode fit)
    : window_(window), fit_(fit) {
    const PresenterPreference preference = presenterPreference();
    const bool tryGl = !glFailedBefore && (preference == PresenterPreference::Gl ||
                                           (preference == PresenterPreference::Automatic && !platformShowsNothing()));
    if (tryGl) {
        auto* gl = new GlPresenter(window,
                                   {.pacedSwaps = pacedSwaps,
                                    .acceptSoftwareRenderer = preference == PresenterPreference::Gl,
                                    .faults = std::move(glFaults),
                                    .swaps = nullptr,
                                    .fit = fit},
                                   [this](const std::string& reason) { glFailed(reason); });
        if (gl->failure().empty()) {
            gl_ = gl;
            return;
        }
        const std::string reason = gl->failure();
        delete gl;
        glFailedBefore = true;
        // Chosen by itself, the raster presenter is no news: most machines
        // without a GPU take it at every start. Asked for, OpenGL's absence is.
        if (preference == PresenterPreference::Gl) say("showing frames without OpenGL: " + reason);
    }
    useRaster({});
}

PresenterChoice::~PresenterChoice() {
    delete gl_.data();
    delete raster_.data();
}

void PresenterChoice::abandon() noexcept {
    window_.clear();
    gl_.clear();
    raster_.clear();
}

FramePresenter* PresenterChoice::presenter() const {
    if (raster_ != nullptr) return raster_.data();
    return gl_.data();
}

void PresenterChoice::useRaster(std::weak_ptr<const MemorySurface> front) {
    if (window_ == nullptr) return;
    raster_ = new RasterPresenter(window_.data());
    raster_->setFitMode(fit_);
    if (!front.expired()) raster_->showFrame(std::move(front));
}

void PresenterChoice::glFailed(const std::string& reason) {
    // Called from inside the OpenGL presenter, which has hidden itself: it
    // goes once control is back in the event loop (or with this choice).
    glFailedBefore = true;
    say("showing frames without OpenGL from now on: " + reason);
    useRaster(gl_->front());
    gl_->deleteLater();
}

} // namespace ripple::qt
