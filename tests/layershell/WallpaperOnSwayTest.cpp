// `ripple --wallpaper` under a real sway session of the test's own
// (HeadlessSway), whose clients' OpenGL is Mesa's on the CPU (llvmpipe):
// told to take OpenGL it draws the ripple with it, bars and all, as the
// raster presenter does, frame after frame; left to choose, it draws with the CPU and says so
// in one line.

#include "tests/support/HeadlessSway.h"
#include "tests/support/NearPictures.h"
#include "tests/support/PollUntil.h"
#include "tests/support/UnprivilegedUser.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace ripple::test {
namespace {

constexpr QSize kOutput(800, 480);
// The 4:3 picture contained in the output, bars left and right.
const QRect kPicture(80, 0, 640, 480);
constexpr const char* kWithoutGl = "showing frames without OpenGL";

// The mean colour of the area: the ripple moves, its picture's colours stay.
QColor meanColour(const QImage& shot, const QRect& area) {
    double red = 0, green = 0, blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    const double count = double(area.width()) * area.height();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// Whether Mesa's OpenGL driver is loaded in the process: what draws with
// OpenGL here has it, what draws with the CPU alone never loads it.
bool loadsOpenGlDriver(pid_t process) {
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("_dri.so") != std::string::npos) return true;
    return false;
}

class WallpaperOnSwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sway.failure(), "");
        const std::filesystem::path folder = sway.session().home() / "program";
        program_ = copyForEveryone(RIPPLE_PROGRAM_PATH, folder);
        copyForEveryone(RIPPLE_BACKDROP_PATH, folder);
    }

    std::unique_ptr<ChildProcess> startWallpaper(const std::string& presenter) {
        EnvironmentChanges changes;
        if (!presenter.empty()) changes["RIPPLE_PRESENTER"] = presenter;
        return sway.start({program_.string(), "--wallpaper"}, changes);
    }

    // The output once the wallpaper's picture fills the picture's area and
    // nothing more; a null image when it never did.
    QImage shownPicture() {
        QImage shot;
        const bool shown = pollUntil([&] {
            shot = sway.screenshot("WL-1");
            return !shot.isNull() && inkedArea(shot) == kPicture;
        });
        if (!shown) {
            ADD_FAILURE() << "the output never showed the picture between bars; what is not black: "
                          << inkedArea(shot).width() << "x" << inkedArea(shot).height() << " at " << inkedArea(shot).x()
                          << "," << inkedArea(shot).y();
            return {};
        }
        return shot;
    }

    HeadlessSway sway{kOutput};

private:
    std::filesystem::path program_;
};

TEST_F(WallpaperOnSwayTest, ToldToTakeOpenGlDrawsAsTheCpuDoes) {
    const auto raster = startWallpaper("raster");
    const QImage byCpu = shownPicture();
    ASSERT_FALSE(byCpu.isNull());
    EXPECT_FALSE(loadsOpenGlDriver(raster->pid()));
    raster->signal(SIGTERM);
    EXPECT_EQ(exitStatusOf(raster->wait()), 0) << raster->error();

    const auto gl = startWallpaper("gl");
    const QImage byGl = shownPicture();
    ASSERT_FALSE(byGl.isNull());
    EXPECT_TRUE(loadsOpenGlDriver(gl->pid())) << "the picture was not OpenGL's";
    const QColor cpu = meanColour(byCpu, kPicture);
    const QColor opengl = meanColour(byGl, kPicture);
    EXPECT_NEAR(opengl.red(), cpu.red(), 4);
    EXPECT_NEAR(opengl.green(), cpu.green(), 4);
    EXPECT_NEAR(opengl.blue(), cpu.blue(), 4);
    // The frame callbacks keep coming: the ripple moves on.
    EXPECT_TRUE(pollUntil([&] { return sway.screenshot("WL-1") != byGl; })) << "the ripple stood still";
    gl->signal(SIGTERM);
    EXPECT_EQ(exitStatusOf(gl->wait()), 0);
    EXPECT_EQ(gl->error().find(kWithoutGl), std::string::npos) << gl->error();
}

// As the program's window does: a machine without a GPU takes the raster
// presenter at every start, which is no news.
TEST_F(WallpaperOnSwayTest, LeftToChooseDrawsWithTheCpuOnASoftwareRendererQuietly) {
    const auto wallpaper = startWallpaper("");
    EXPECT_FALSE(shownPicture().isNull());
    wallpaper->signal(SIGTERM);
    EXPECT_EQ(exitStatusOf(wallpaper->wait()), 0);
    EXPECT_EQ(wallpaper->error(), "");
}

} // namespace
} // namespace ripple::test
