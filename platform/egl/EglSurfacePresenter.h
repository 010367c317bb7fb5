#pragma once

// Shows the emulated display's front buffer on a Wayland surface of the
// program's own with OpenGL ES 2 through EGL: the OpenGL presenter's
// renderer (palette lookup and sharp scaling in the shaders, black bars)
// drawing into a wl_egl_window on the surface. For hosts whose surfaces Qt
// does not own (the wallpaper's and the screen saver's layer surfaces).
//
// It follows the program's rules for OpenGL: no software renderer unless
// asked to accept one, shaders that build, and a frame of our own drawn and
// read back as drawn before the first real one. Every step that fails
// raises Failure with one line saying why, and the presenter is of no use
// afterwards: the host destroys it and draws with the CPU from then on. A
// presenter whose constructor failed has committed nothing to the surface,
// which takes shared-memory buffers as if OpenGL had never been tried.
//
// How the host calls it, on the thread that dispatches the connection:
//   - construct it once the surface's size in buffer pixels is known (the
//     first configure);
//   - resize() whenever that size changes, before the next present();
//   - for each frame, ask for the surface's frame callback (wl_surface_frame)
//     first, then present(): present() swaps, and the swap attaches, damages
//     and commits the surface, so a callback asked for afterwards belongs to
//     the commit after it. The swap itself never waits for the compositor
//     (swap interval 0): the host's own frame callbacks pace the frames.
//   - destroy it before the surface and the connection.
// Anything else on the surface (its scale, its opaque region, roles and
// their acks) is the host's; a commit of its own shows the last frame again.

#include "platform/MemorySurface.h"
#include "platform/egl/EglWaylandDisplay.h"
#include "platform/qt/display/presenting/GlFirstFrameCheck.h"
#include "platform/qt/display/presenting/GlFrameRenderer.h"
#include "platform/qt/display/presenting/GlStepFaults.h"

#include <EGL/egl.h>

#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct wl_egl_window;
struct wl_surface;

namespace ripple::egl {

class EglSurfacePresenter {
public:
    struct Settings {
        // Used even on a software renderer (RIPPLE_PRESENTER=gl, tests);
        // otherwise one refuses, as the program's automatic choice does.
        bool acceptSoftwareRenderer = false;
        // Steps made to fail as the platform would (tests); null: none.
        std::shared_ptr<const qt::GlStepFaults> faults;
        // How the frame fills the surface, centred: whole with black bars
        // (contain) or all of the surface, its edges cropped (cover).
        qt::FrameFitMode fit = qt::FrameFitMode::Contain;
    };

    // Makes the context, the surface's EGL window of pixelWidth x
    // pixelHeight and the renderer, and checks the first frame (drawn, read
    // back, not shown); raises Failure saying which step failed.
    EglSurfacePresenter(wl_display* connection, wl_surface* surface, std::int32_t pixelWidth, std::int32_t pixelHeight,
                        Settings settings);
    // Lets go of the context, the EGL surface, the EGL window and, the last
    // of ours on the connection, the display if it was ours to initialise.
    ~EglSurfacePresenter();
    EglSurfacePresenter(const EglSurfacePresenter&) = delete;
    EglSurfacePresenter& operator=(const EglSurfacePresenter&) = delete;

    // The surface's new size in buffer pixels, for the frames from the next
    // on; raises Failure for a size without pixels.
    void resize(std::int32_t pixelWidth, std::int32_t pixelHeight);

    // Draws front, fitted to the surface as Settings::fit says, and swaps (which
    // commits the surface); raises Failure when the context is lost, the
    // swap fails or the GPU cannot take a frame of that size.
    void present(const MemorySurface& front);

    // OpenGL's name for the renderer ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& rendererName() const { return rendererName_; }

private:
    void create(wl_surface* surface);
    // planted: fails as a lost context would (tests).
    void makeCurrent(bool planted);
    bool stepFails(qt::GlStep step) const;
    void release() noexcept;

    Settings settings_;
    EglWaylandDisplay display_;
    std::int32_t width_;
    std::int32_t height_;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
    wl_egl_window* window_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    std::string rendererName_;
    qt::GlFrameRenderer renderer_;
    qt::GlFirstFrameCheck firstFrameCheck_;
};

} // namespace ripple::egl
