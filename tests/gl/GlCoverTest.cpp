// The OpenGL renderer fitted to cover, drawn into a framebuffer object of a
// context of the test's own and read back, against the raster scaler's
// covering picture of the same frame.

#include "GlTestSupport.h"

#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/GlFrameRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <vector>

namespace ripple::qt::test {
namespace {

struct CoverCase {
    const char* name;
    std::int32_t width, height, bitsPerPixel;
    QSize target;
    friend void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }
};

// The whole framebuffer, row 0 at the top, as 0xFFRRGGBB.
QImage framebufferPicture(QOpenGLFunctions& gl, QSize size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) *
                                   4);
    gl.glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const std::uint8_t* p =
                rgba.data() + (static_cast<std::size_t>(size.height() - 1 - y) * size.width() + x) * 4;
            picture.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return picture;
}

class GlCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(GlCover, IsTheRasterScalersCoveringPicture) {
    const CoverCase& c = GetParam();
    MemorySurface front(c.width, c.height, c.bitsPerPixel);
    fillPattern(front, static_cast<std::uint32_t>(c.width * 5 + c.bitsPerPixel));

    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    QOpenGLFunctions& gl = *context.functions();
    // The framebuffer: a texture of the target's size, made before the
    // renderer's objects, which keep unit 0's binding for themselves.
    GLuint colours = 0, framebuffer = 0;
    gl.glGenTextures(1, &colours);
    gl.glBindTexture(GL_TEXTURE_2D, colours);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.target.width(), c.target.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    nullptr);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colours, 0);
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Not black: a pixel the picture left out stands out.
    gl.glClearColor(1, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    GlFrameRenderer renderer;
    renderer.create(gl, context.isOpenGLES());
    renderer.setFitMode(FrameFitMode::Cover);
    renderer.draw(front, c.target);
    const QImage glPicture = framebufferPicture(gl, c.target);
    EXPECT_EQ(renderer.fit(), fitFrame(c.width, c.height, c.target.width(), c.target.height(), FrameFitMode::Cover));
    context.doneCurrent();

    QImage rasterPicture(c.target, QImage::Format_RGB32);
    FrameScaler scaler;
    scaler.setFitMode(FrameFitMode::Cover);
    scaler.render(front, rasterPicture);
    EXPECT_TRUE(nearPictures(glPicture, rasterPicture));
}

INSTANTIATE_TEST_SUITE_P(Shapes, GlCover,
                         ::testing::Values(CoverCase{"ThreeTimesCroppedAboveAndBelow", 640, 480, 8, {1920, 1080}},
                                           CoverCase{"FractionalRgb565", 800, 600, 16, {1366, 768}},
                                           CoverCase{"TallXrgbCroppedByAnOddCount", 320, 240, 32, {768, 1366}},
                                           CoverCase{"Reduced", 1600, 1200, 8, {1024, 500}}),
                         caseName<CoverCase>);

} // namespace
} // namespace ripple::qt::test
