#pragma once

// Draws the emulated display's front buffer with OpenGL into the current
// framebuffer: the frame's memory uploaded as it is into a texture of its
// own depth (8-bit as one channel, 16-bit as RGB565, 32-bit as four bytes),
// the palette as a 256-entry texture, the palette lookup and the scaling in
// the fragment shader, the bars as a clear. A frame costs one upload and one
// draw; textures and programs are made when the context is, or when the
// mode or the framebuffer's size changes.
//
// The caller makes the context current around every call.

#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/GlShaders.h"

#include <QImage>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>

namespace ripple::qt {

class GlFrameRenderer {
public:
    // Builds the programs and the palette for the current context; raises
    // Failure when the context cannot. The objects die with the context.
    void create(const GlCalls& gl, bool openGlEs);

    // Contain unless set; the next frame is made afresh, as after a change
    // of size. Covering, there are no bars to clear, and the picture's
    // parts beyond the framebuffer are never drawn.
    void setFitMode(FrameFitMode mode);
    FrameFitMode fitMode() const { return mode_; }

    // Draws front into a framebuffer of the given size in pixels; raises
    // Failure for a frame the GPU cannot take (larger than its textures, or
    // reduced further than the area program averages).
    void draw(const MemorySurface& front, QSize framebuffer);
    // Only the bars: the whole framebuffer black.
    void clear();

    // The whole picture's rectangle, which covering reaches past the framebuffer.
    FrameFit fit() const { return fit_; }
    // One pixel of the framebuffer as drawn, counted from its top-left, as 0xFFRRGGBB.
    QRgb readPixel(std::int32_t x, std::int32_t y) const;

private:
    struct Program {
        GLuint id = 0;
        GLint texels = -1;
        GLint last = -1;
        GLint pictureTopLeft = -1;
        GLint scale = -1;
    };
    void prepare(const MemorySurface& front, QSize framebuffer);
    const Program& programFor(std::int32_t bitsPerPixel, GlScaling scaling) const;

    GlCalls gl_;
    std::array<Program, 6> programs_{}; // 8, 16, 32 bits, each sharp then area
    GLuint frameTexture_ = 0;
    GLuint paletteTexture_ = 0;
    GLuint corners_ = 0;
    GLint maxTextureSize_ = 0;

    // What the texture and the uniforms were last made for.
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bits_ = 0;
    std::ptrdiff_t pitch_ = 0;
    QSize framebuffer_;
    FrameFitMode mode_ = FrameFitMode::Contain;
    bool modeChanged_ = false;
    FrameFit fit_;
    GLenum format_ = GL_LUMINANCE;
    GLenum type_ = GL_UNSIGNED_BYTE;
};

} // namespace ripple::qt
