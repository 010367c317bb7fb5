// The OpenGL presenter's picture, read back from the X server, against the
// raster presenter's and against a straightforward reference of the sharp
// scaling, on a table of modes and screen sizes.

#include "GlTestSupport.h"

#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QCoreApplication>

namespace ripple::qt::test {
namespace {

struct PictureCase {
    const char* name;
    std::int32_t width, height, bitsPerPixel;
    QSize screen;
    friend void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }
};

class GlPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(GlPicture, IsTheSharpScalingOfTheFrontBufferWithBlackBars) {
    const PictureCase& c = GetParam();
    auto front = std::make_shared<MemorySurface>(c.width, c.height, c.bitsPerPixel);
    fillPattern(*front, static_cast<std::uint32_t>(c.width * 7 + c.bitsPerPixel));
    const std::unique_ptr<QWidget> screen = shownScreen(c.screen);

    QImage glPicture;
    {
        GlPresenter gl(screen.get(),
                       {.pacedSwaps = false, .acceptSoftwareRenderer = true, .faults = nullptr, .swaps = nullptr},
                       [](const std::string& reason) { ADD_FAILURE() << reason; });
        ASSERT_EQ(gl.failure(), "");
        ASSERT_TRUE(waitUntilExposed(gl));
        gl.showFrame(front);
        glPicture = screenPictureOf(*screen);
    }
    // Both presenters blend in whole 256ths and round each row across before
    // blending down, as the raster scaler documents; where a screen pixel is
    // blended both ways that lies up to two levels from the exact average.
    EXPECT_TRUE(nearPictures(glPicture, sharpReference(*front, c.screen), 2));

    // The raster presenter shows the same picture, bars included.
    RasterPresenter raster(screen.get());
    raster.showFrame(front);
    raster.repaint();
    EXPECT_TRUE(nearPictures(glPicture, screenPictureOf(*screen)));
}

INSTANTIATE_TEST_SUITE_P(ModesAndScreens, GlPicture,
                         ::testing::Values(PictureCase{"Twice", 640, 480, 8, {1280, 960}},
                                           PictureCase{"FourTimesWithBarsAboveAndBelow", 320, 200, 8, {1280, 1024}},
                                           PictureCase{"OneToOne", 1024, 768, 32, {1024, 768}},
                                           PictureCase{"ThreeTimesRgb565", 320, 240, 16, {960, 720}},
                                           PictureCase{"TwiceXrgb", 512, 384, 32, {1024, 768}},
                                           PictureCase{"FractionalWithBarsAtTheSides", 640, 480, 8, {1920, 1080}},
                                           PictureCase{"FractionalRgb565", 800, 600, 16, {1280, 1024}},
                                           PictureCase{"FractionalXrgb", 800, 600, 32, {1024, 700}},
                                           PictureCase{"PaddedRowsAtAnOddSize", 321, 201, 8, {1000, 700}},
                                           PictureCase{"ReducedALittle", 800, 600, 8, {640, 480}},
                                           PictureCase{"ReducedRgb565", 1600, 1200, 16, {1024, 768}},
                                           PictureCase{"ReducedToAFifth", 640, 480, 32, {128, 96}}),
                         caseName<PictureCase>);

} // namespace
} // namespace ripple::qt::test
