// The program's sessions load the picture chosen for them: the run's own when
// one is given, else the user's, else the packaged one, looked for again at
// every session start, so a picture put in place while the program runs shows
// in its next session.

#include "app/Program.h"
#include "tests/double/FakeRuntime.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace ripple {
namespace {

namespace fs = std::filesystem;

class ProgramPictureTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::shared_ptr<fake::FakeRuntime> rt = std::make_shared<fake::FakeRuntime>();

    void SetUp() override {
        // The machine's own data directory must not decide what a test sees.
        ::setenv("XDG_DATA_HOME", dir.path().string().c_str(), 1);
        rt->setProgramDirectory("/opt/ripple");
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    // GO! on the first row of the started program; a click ends the session at once.
    std::string loadedBySession() {
        const std::size_t from = rt->log().size();
        rt->selectRow("Form2", "List1", 0);
        rt->onPump(rt->pumpPasses() + 2, [this] { rt->clickWindow("Form1"); });
        ::testing::internal::CaptureStderr();
        rt->clickControl("Form2", "Command1");
        ::testing::internal::GetCapturedStderr();
        for (std::size_t i = from; i < rt->log().entries().size(); ++i) {
            const std::string& e = rt->log().entries()[i];
            const std::string call = "CreateSurfaceFromFile(";
            if (e.starts_with(call)) return e.substr(call.size(), e.size() - call.size() - 1);
        }
        ADD_FAILURE() << "the session loaded no picture";
        return {};
    }
    void putUserPicture(const char* name) {
        fs::create_directories(dir.path() / "ripple");
        std::ofstream(dir.path() / "ripple" / name) << "x";
    }
};

TEST_F(ProgramPictureTest, ThePackagedPictureUntilTheUserPutsOneInPlace) {
    Program program(rt);
    program.start();
    EXPECT_EQ(loadedBySession(), "/opt/ripple/backdrop.bmp");
    putUserPicture("backdrop.png");
    EXPECT_EQ(loadedBySession(), (dir.path() / "ripple" / "backdrop.png").string());
}

TEST_F(ProgramPictureTest, TheRunsOwnPictureComesBeforeTheUsers) {
    putUserPicture("backdrop.bmp");
    Program program(rt, "holiday photos/sea side.jpg");
    program.start();
    EXPECT_EQ(loadedBySession(), (fs::current_path() / "holiday photos/sea side.jpg").string());
    EXPECT_EQ(program.nextPicture().lookedFor.size(), 1u);
}

TEST_F(ProgramPictureTest, AChosenPictureShowsFromTheNextSessionOn) {
    Program program(rt);
    program.start();
    program.choosePicture("/srv/dropped.gif");
    EXPECT_EQ(loadedBySession(), "/srv/dropped.gif");
    EXPECT_EQ(loadedBySession(), "/srv/dropped.gif");
}

TEST_F(ProgramPictureTest, APictureDroppedOnTheOptionsWindowIsThisRunsPicture) {
    putUserPicture("backdrop.bmp");
    Program program(rt, "/srv/given.png");
    program.start();
    EXPECT_EQ(loadedBySession(), "/srv/given.png");
    ASSERT_TRUE(rt->dropFile("Form2", "/srv/my photos/dropped one.jpg"));
    EXPECT_EQ(loadedBySession(), "/srv/my photos/dropped one.jpg");
    // A later drop takes its place.
    ASSERT_TRUE(rt->dropFile("Form2", "/srv/later.gif"));
    EXPECT_EQ(loadedBySession(), "/srv/later.gif");
}

TEST_F(ProgramPictureTest, AMissingPictureOfTheUsersIsNamedInTheMessage) {
    const std::string picture = (dir.path() / "ripple" / "backdrop.jpg").string();
    putUserPicture("backdrop.jpg");
    rt->display().markMissing(picture);
    Program program(rt);
    program.start();
    EXPECT_EQ(loadedBySession(), picture);
    ASSERT_EQ(rt->toldUser().size(), 1u);
    EXPECT_NE(rt->toldUser().front().find(picture), std::string::npos) << rt->toldUser().front();
}

} // namespace
} // namespace ripple
