/*
 * Draws frames with OpenGL ES 2 into an EGL window on a Wayland surface. The constructor runs
 * create(), which makes the configuration, context, window and EGL surface, each from the ones
 * before, then makes the context current and has a first frame checked. A throw on the way leads
 * to release(), which copes with a half-made set. After that present() draws at the stored size
 * and swaps, while resize() changes the window and that size together. Faults planted through the
 * settings go through stepFails().
 */
#include "platform/egl/EglSurfacePresenter.h"

#include "platform/Failure.h"
#include "platform/egl/EglError.h"
#include "platform/qt/display/presenting/GlCalls.h"
#include "platform/qt/display/presenting/SoftwareRenderer.h"

#include <wayland-egl.h>

#include <array>
#include <vector>

namespace ripple::egl {

namespace {

std::string sizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

void requirePixels(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) throw Failure("a surface of " + sizeText(width, height) + " has no pixels");
}

// A window configuration for OpenGL ES 2 with 8 bits for each of red,
// green and blue; one without alpha where there is one, so that the
// compositor takes the surface as opaque.
EGLConfig chooseConfig(EGLDisplay display) {
    static constexpr std::array<EGLint, 13> kWanted = {EGL_SURFACE_TYPE,
                                                       EGL_WINDOW_BIT,
                                                       EGL_RENDERABLE_TYPE,
                                                       EGL_OPENGL_ES2_BIT,
                                                       EGL_RED_SIZE,
                                                       8,
                                                       EGL_GREEN_SIZE,
                                                       8,
                                                       EGL_BLUE_SIZE,
                                                       8,
                                                       EGL_ALPHA_SIZE,
                                                       0,
                                                       EGL_NONE};
    EGLint count = 0;
    // With no array to fill, this call only counts the matches; the count then sizes the vector
    // that the second call fills.
    if (eglChooseConfig(display, kWanted.data(), nullptr, 0, &count) != EGL_TRUE || count <= 0)
        throw Failure("EGL has no window configuration for OpenGL ES 2 with 8-bit colour");
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display, kWanted.data(), configs.data(), count, &count);
    const auto attribute = [display](EGLConfig config, EGLint name) {
        // A failed query leaves the -1 in place, which matches neither the 8 nor the 0 looked for
        // below.
        EGLint value = -1;
        eglGetConfigAttrib(display, config, name, &value);
        return value;
    };
    // The sizes asked for are minimums, so the list may hold configurations with alpha or with
    // deeper colour, and EGL sorts deeper colour first: one with 10 bits a channel would come
    // before one with 8. Hence the search for an exact match.
    for (EGLConfig config : configs)
        if (attribute(config, EGL_RED_SIZE) == 8 && attribute(config, EGL_GREEN_SIZE) == 8 &&
            attribute(config, EGL_BLUE_SIZE) == 8 && attribute(config, EGL_ALPHA_SIZE) == 0)
            return config;
    // Without an exact match, EGL's own first choice serves, perhaps with alpha. The count was
    // checked above, so there is a first element.
    return configs.front();
}

} // namespace

EglSurfacePresenter::EglSurfacePresenter(wl_display* connection, wl_surface* surface, std::int32_t pixelWidth,
                                         std::int32_t pixelHeight, Settings settings)
    : settings_(std::move(settings)), display_(connection), width_(pixelWidth), height_(pixelHeight) {
    try {
        create(surface);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so whatever create()
        // had made is let go here. The members, display_ among them, are destroyed only after this
        // block, so the handle is still good. A throw from display_ itself comes before the try,
        // when there is nothing to release.
        release();
        throw;
    }
}

// The body runs before the members are destroyed, so the context and surface go while display_
// still holds the display, which its own destructor may terminate.
EglSurfacePresenter::~EglSurfacePresenter() { release(); }

void EglSurfacePresenter::create(wl_surface* surface) {
    requirePixels(width_, height_);
    const EGLDisplay display = display_.handle();
    // The bound API is a state of the thread, and eglCreateContext makes a context for whichever
    // is bound, so this has to come first.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) throw Failure("EGL offers no OpenGL ES here");
    config_ = chooseConfig(display);
    static constexpr std::array<EGLint, 3> kVersion2 = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // A planted fault skips the call and leaves context_ at EGL_NO_CONTEXT, so the check below
    // handles it like a real refusal.
    if (!stepFails(qt::GlStep::MakeContext))
        context_ = eglCreateContext(display, config_, EGL_NO_CONTEXT, kVersion2.data());
    if (context_ == EGL_NO_CONTEXT) throw Failure("no OpenGL ES 2 context could be made (" + lastEglError() + ")");
    window_ = wl_egl_window_create(surface, width_, height_);
    if (window_ == nullptr)
        throw Failure("no EGL window could be made on a Wayland surface of " + sizeText(width_, height_));
    surface_ = eglCreatePlatformWindowSurface(display, config_, window_, nullptr);
    if (surface_ == EGL_NO_SURFACE)
        throw Failure("no EGL surface could be made on the Wayland surface (" + lastEglError() + ")");
    // Must come before the rest: the swap interval is set on the surface current on this thread,
    // and glGetString answers only with a current context.
    makeCurrent(false);
    // The host's frame callbacks pace the swaps; one that waited for the
    // compositor too would hold each frame back by a refresh.
    if (eglSwapInterval(display, 0) != EGL_TRUE)
        throw Failure("EGL would not let the swaps go without waiting (" + lastEglError() + ")");

    const qt::GlCalls gl = qt::lookUpGlCalls([](const char* name) { return eglGetProcAddress(name); });
    // glGetString may give null, from which no std::string can be made; the name then stays empty.
    if (const GLubyte* name = gl.glGetString(GL_RENDERER)) rendererName_ = reinterpret_cast<const char*>(name);
    if (!settings_.acceptSoftwareRenderer && qt::isSoftwareRenderer(rendererName_))
        throw Failure(qt::softwareRendererRefusal(rendererName_));
    if (stepFails(qt::GlStep::BuildShaders)) throw Failure("the shaders did not build (as the test asked)");
    renderer_.create(gl, true);
    renderer_.setFitMode(settings_.fit);
    // An empty text means that the frame came back as drawn. No swap follows, so the check commits
    // nothing to the surface.
    if (std::string wrong =
            firstFrameCheck_.mismatch(renderer_, {width_, height_}, stepFails(qt::GlStep::CheckFirstFrame));
        !wrong.empty())
        throw Failure(std::move(wrong));
}

// A planted failure returns before eglMakeCurrent is tried, so whatever was current on the thread
// stays so.
void EglSurfacePresenter::makeCurrent(bool planted) {
    if (planted || eglMakeCurrent(display_.handle(), surface_, surface_, context_) != EGL_TRUE)
        throw Failure("the OpenGL ES context could not be made current (" + lastEglError() + ")");
}

void EglSurfacePresenter::resize(std::int32_t pixelWidth, std::int32_t pixelHeight) {
    // Checked before anything changes, so a refused size leaves the window and the stored size as
    // they were.
    requirePixels(pixelWidth, pixelHeight);
    // Takes effect with the next frame drawn: EGL asks for buffers of the
    // window's size when drawing starts.
    wl_egl_window_resize(window_, pixelWidth, pixelHeight, 0, 0);
    // present() gives these to the renderer as the size to draw at, so they have to change along
    // with the window.
    width_ = pixelWidth;
    height_ = pixelHeight;
}

void EglSurfacePresenter::present(const MemorySurface& front) {
    // Done for each frame, since another presenter on this thread may have made its own context
    // current in between.
    makeCurrent(stepFails(qt::GlStep::DrawFrame));
    renderer_.draw(front, {width_, height_});
    if (eglSwapBuffers(display_.handle(), surface_) != EGL_TRUE)
        throw Failure("the OpenGL ES frame could not be shown (" + lastEglError() + ")");
}

bool EglSurfacePresenter::stepFails(qt::GlStep step) const {
    return settings_.faults != nullptr && settings_.faults->fails(step);
}

// Undoes create() from any point it reached, testing each handle before use. The context is
// unbound first, because EGL puts off destroying one that is still current. The EGL surface goes
// before the window it draws into. Resetting the handles makes a second call do nothing.
void EglSurfacePresenter::release() noexcept {
    const EGLDisplay display = display_.handle();
    // Another presenter's context, current on this thread, stays current.
    if (context_ != EGL_NO_CONTEXT && eglGetCurrentContext() == context_)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display, surface_);
    if (window_ != nullptr) wl_egl_window_destroy(window_);
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
    window_ = nullptr;
}

} // namespace ripple::egl
