/*
 * Keeps OpenGL set up so that a repeated frame shape needs just an upload and a draw. create
 * builds the programs and textures for a context and leaves its buffer, attribute and texture
 * bindings in place, which the later calls rely on. draw compares the frame, the framebuffer and
 * the fit mode with what prepare last recorded, and calls prepare on a difference to remake the
 * texture storage, the fit, the uniforms and the viewport. readPixel uses the framebuffer height
 * recorded there, so it needs a draw before it.
 */
#include "platform/qt/display/presenting/GlFrameRenderer.h"

#include "platform/Failure.h"

#include <algorithm>
#include <string>

namespace ripple::qt {

namespace {

// Any depth other than 8 or 16 counts as 32.
std::size_t depthIndex(std::int32_t bitsPerPixel) { return bitsPerPixel == 8 ? 0 : bitsPerPixel == 16 ? 1 : 2; }

std::string sizeText(std::int64_t w, std::int64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

} // namespace

void GlFrameRenderer::create(const GlCalls& gl, bool openGlEs) {
    gl_ = gl;
    for (const std::int32_t bits : {8, 16, 32})
        for (const GlScaling scaling : {GlScaling::Sharp, GlScaling::Area}) {
            // The same index as in programFor: 16 bits with Area gives 1 * 2 + 1 = 3.
            Program& p = programs_[depthIndex(bits) * 2 + (scaling == GlScaling::Area ? 1 : 0)];
            p.id = buildGlProgram(gl, openGlEs, bits, scaling);
            // glUniform1i writes to the program in use, so this comes first. The sampler units
            // stay with the program and are not set again.
            gl.glUseProgram(p.id);
            gl.glUniform1i(gl.glGetUniformLocation(p.id, "u_frame"), 0);
            gl.glUniform1i(gl.glGetUniformLocation(p.id, "u_palette"), 1);
            p.texels = gl.glGetUniformLocation(p.id, "u_texels");
            p.last = gl.glGetUniformLocation(p.id, "u_last");
            p.pictureTopLeft = gl.glGetUniformLocation(p.id, "u_pictureTopLeft");
            p.scale = gl.glGetUniformLocation(p.id, "u_scale");
        }
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    // The palette never changes: one 256x1 texture, on unit 1 for good.
    std::array<std::uint8_t, 256 * 4> rgba{};
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t word = paletteWords()[i];
        // A palette word 0x00FF6633 becomes the bytes 255, 102, 51, 255.
        rgba[i * 4] = static_cast<std::uint8_t>(word >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(word >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(word);
        rgba[i * 4 + 3] = 255;
    }
    const auto nearestTexture = [&gl](GLuint& texture) {
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // Palette indices must not be blended with their neighbours, hence nearest. The default
        // minifying filter would also want mipmaps, which are never supplied.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    gl.glActiveTexture(GL_TEXTURE1);
    nearestTexture(paletteTexture_);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The frame's texture stays bound on unit 0, the one uploads go to.
    gl.glActiveTexture(GL_TEXTURE0);
    nearestTexture(frameTexture_);
    // Rows are whole pitches, a multiple of 16 bytes: any alignment fits.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);

    // The corners of clip space in triangle strip order, so the quad fills whatever viewport
    // prepare sets.
    static constexpr std::array<GLfloat, 8> kCorners{-1, -1, 1, -1, -1, 1, 1, 1};
    gl.glGenBuffers(1, &corners_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners_);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners.data(), GL_STATIC_DRAW);
    gl.glVertexAttribPointer(kGlCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(kGlCornerAttribute);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glClearColor(0, 0, 0, 1);
    if (const GLenum error = gl.glGetError(); error != GL_NO_ERROR)
        throw Failure("OpenGL reported error " + std::to_string(error) + " while making its objects");
    // No real frame has these sizes, so the first draw in a new context runs prepare even for a
    // frame shape seen before.
    width_ = height_ = bits_ = 0;
}

const GlFrameRenderer::Program& GlFrameRenderer::programFor(std::int32_t bitsPerPixel, GlScaling scaling) const {
    return programs_[depthIndex(bitsPerPixel) * 2 + (scaling == GlScaling::Area ? 1 : 0)];
}

void GlFrameRenderer::prepare(const MemorySurface& front, QSize framebuffer) {
    const GlCalls& gl = gl_;
    const std::int32_t bits = front.bitsPerPixel();
    // The texture is as wide as the pitch, padding included: an 8-bit frame with a pitch of 112
    // bytes takes 112 texels, even if only 100 are visible.
    const std::int64_t texels = front.pitch() / front.bytesPerPixel();
    if (texels > maxTextureSize_ || front.height() > maxTextureSize_)
        throw Failure("a frame of " + sizeText(front.width(), front.height()) + " is larger than the GPU's textures (" +
                      std::to_string(maxTextureSize_) + ")");
    if (front.width() != width_ || front.height() != height_ || bits != bits_ || front.pitch() != pitch_) {
        // OpenGL ES 2.0 wants the internal format equal to the format, so format_ serves as both.
        // The null data only allocates; draw fills the texture.
        format_ = bits == 8 ? GL_LUMINANCE : bits == 16 ? GL_RGB : GL_RGBA;
        type_ = bits == 16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format_), static_cast<GLsizei>(texels), front.height(), 0,
                        format_, type_, nullptr);
        if (const GLenum error = gl.glGetError(); error != GL_NO_ERROR)
            throw Failure("OpenGL could not make a texture for a frame of " + sizeText(front.width(), front.height()) +
                          " (error " + std::to_string(error) + ")");
    }
    fit_ = fitFrame(front.width(), front.height(), framebuffer.width(), framebuffer.height(), mode_);
    const double scaleX = static_cast<double>(fit_.width) / front.width();
    const double scaleY = static_cast<double>(fit_.height) / front.height();
    // One reduced axis is enough to need averaging.
    const GlScaling scaling = scaleX < 1.0 || scaleY < 1.0 ? GlScaling::Area : GlScaling::Sharp;
    // A screen pixel covers 1/scale source pixels and can start partway into one, so it may touch
    // one more: at scale 0.25 it spans 4 but can touch 5. The shader's loop stops at
    // kGlAreaTexels, hence the one held back.
    if (fit_.width > 0 && scaling == GlScaling::Area &&
        (scaleX * (kGlAreaTexels - 1) < 1.0 || scaleY * (kGlAreaTexels - 1) < 1.0))
        throw Failure("a frame of " + sizeText(front.width(), front.height()) + " on a screen of " +
                      sizeText(framebuffer.width(), framebuffer.height()) + " is reduced further than OpenGL averages");
    const Program& p = programFor(bits, scaling);
    gl.glUseProgram(p.id);
    gl.glUniform2f(p.texels, static_cast<GLfloat>(texels), static_cast<GLfloat>(front.height()));
    // The shader clamps to this last real pixel, which keeps the row padding out of the picture.
    gl.glUniform2f(p.last, static_cast<GLfloat>(front.width() - 1), static_cast<GLfloat>(front.height() - 1));
    // Window coordinates count y from the bottom: with fit_.y 60 in a framebuffer 600 high, the
    // picture's top is at 540.
    gl.glUniform2f(p.pictureTopLeft, static_cast<GLfloat>(fit_.x), static_cast<GLfloat>(framebuffer.height() - fit_.y));
    gl.glUniform2f(p.scale, static_cast<GLfloat>(scaleX), static_cast<GLfloat>(scaleY));
    // The quad covers the viewport, the part of the picture inside the
    // framebuffer (all of it, contained); the shader places each pixel by
    // the picture's corner, so a covering picture's size never meets the
    // limits of a viewport.
    const std::int32_t left = std::max(fit_.x, 0), top = std::max(fit_.y, 0);
    const std::int32_t right = std::min(fit_.x + fit_.width, framebuffer.width());
    const std::int32_t bottom = std::min(fit_.y + fit_.height, framebuffer.height());
    gl.glViewport(left, framebuffer.height() - bottom, right - left, bottom - top);
    modeChanged_ = false;
    // Recorded after the steps that can throw, so drawing the same frame again after a Failure
    // comes back through here.
    width_ = front.width();
    height_ = front.height();
    bits_ = bits;
    pitch_ = front.pitch();
    framebuffer_ = framebuffer;
}

void GlFrameRenderer::draw(const MemorySurface& front, QSize framebuffer) {
    if (front.width() != width_ || front.height() != height_ || front.bitsPerPixel() != bits_ ||
        front.pitch() != pitch_ || framebuffer != framebuffer_ || modeChanged_)
        prepare(front, framebuffer);
    const GlCalls& gl = gl_;
    if (mode_ == FrameFitMode::Contain) gl.glClear(GL_COLOR_BUFFER_BIT);
    // An empty fit leaves nothing to draw but the bars.
    if (fit_.width == 0 || fit_.height == 0) return;
    // Whole pitches are uploaded because OpenGL ES 2.0 has no row length setting to skip padding.
    // The call writes to the texture bound on unit 0.
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(pitch_ / front.bytesPerPixel()), height_, format_,
                       type_, front.bits());
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlFrameRenderer::setFitMode(FrameFitMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    // Stays set until prepare has run, even if the mode is switched back before the next draw.
    modeChanged_ = true;
}

// glClear ignores the viewport, so this also blackens the picture's area. The recorded state is
// untouched, and the next draw can go on without prepare.
void GlFrameRenderer::clear() { gl_.glClear(GL_COLOR_BUFFER_BIT); }

QRgb GlFrameRenderer::readPixel(std::int32_t x, std::int32_t y) const {
    std::array<std::uint8_t, 4> rgba{};
    // Flips y, since OpenGL's row 0 is the bottom: in a framebuffer 600 high, y 0 reads row 599.
    gl_.glReadPixels(x, framebuffer_.height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return qRgb(rgba[0], rgba[1], rgba[2]);
}

} // namespace ripple::qt
