// Which picture a session shows: the run's own, else the user's first picture
// name present in the data directory, else the packaged one; and every path
// looked at on the way, which the documentation lists.

#include "animation/PictureChoice.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ripple {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Calls choosePicture with environments whose data, home and working directories lie under a
// temporary directory, and checks both the path chosen and the list of paths looked at. The
// environment is passed in as a value, so a test picks its variables without touching those of the
// process, and creates just the files it wants found. The last test goes the other way: it changes
// the process's real variables and checks what ofThisProcess reads from them.
class PictureChoiceTest : public ::testing::Test {
protected:
    // Must stay declared before data and home, whose initialisers call dir.path().
    test::TempDir dir;
    fs::path data = dir.path() / "data";
    fs::path home = dir.path() / "home";

    PictureEnvironment environment() const {
        PictureEnvironment e;
        // No test puts a file here: the packaged path is the expected answer whether or not a
        // picture exists under it.
        e.programDirectory = "/usr/libexec/ripple";
        e.workingDirectory = (dir.path() / "work").string();
        e.xdgDataHome = data.string();
        e.home = home.string();
        return e;
    }
    // Makes the parent directories first, since std::ofstream does not create them. The content is
    // no picture, as the choice depends on presence alone.
    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    static std::vector<std::string> allUserPaths(const fs::path& directory) {
        std::vector<std::string> paths;
        // The order matters: it is the order of preference, and the list is compared element by
        // element.
        for (const char* name : {"backdrop.bmp", "backdrop.png", "backdrop.jpg", "backdrop.jpeg", "backdrop.gif"})
            paths.push_back((directory / name).string());
        return paths;
    }
};

TEST_F(PictureChoiceTest, WithNoPictureOfTheUsersThePackagedOneAfterEveryUserName) {
    const PictureChoice choice = choosePicture(std::nullopt, environment());
    EXPECT_EQ(choice.path, "/usr/libexec/ripple/backdrop.bmp");
    std::vector<std::string> expected = allUserPaths(data / "ripple");
    expected.push_back("/usr/libexec/ripple/backdrop.bmp");
    EXPECT_THAT(choice.lookedFor, ElementsAreArray(expected));
}

TEST_F(PictureChoiceTest, TheUsersFirstNamePresentWins) {
    // Table: the names present, and the one chosen.
    struct Case {
        std::vector<const char*> present;
        const char* chosen;
    };
    for (const Case& c :
         {Case{{"backdrop.gif"}, "backdrop.gif"}, Case{{"backdrop.gif", "backdrop.jpeg"}, "backdrop.jpeg"},
          Case{{"backdrop.png", "backdrop.jpg"}, "backdrop.png"},
          Case{{"backdrop.gif", "backdrop.bmp"}, "backdrop.bmp"}}) {
        // Clears the files of the case before, so that those present are exactly the ones listed.
        // In the first case there is nothing to remove, which remove_all accepts.
        fs::remove_all(data);
        for (const char* name : c.present) touch(data / "ripple" / name);
        const PictureChoice choice = choosePicture(std::nullopt, environment());
        EXPECT_EQ(choice.path, (data / "ripple" / c.chosen).string());
        // The search stops at the first name found. With backdrop.png and backdrop.jpg present,
        // the list ends at backdrop.png and the jpg is not looked at.
        EXPECT_EQ(choice.lookedFor.back(), choice.path);
    }
}

TEST_F(PictureChoiceTest, WhatIsThereIsChosenEvenWhenNoPictureCanBeMadeOfIt) {
    // The loader then names the user's file and says what is wrong with it.
    fs::create_directories(data / "ripple" / "backdrop.bmp");
    // Here backdrop.bmp is a directory, and its name still counts as present.
    EXPECT_EQ(choosePicture(std::nullopt, environment()).path, (data / "ripple" / "backdrop.bmp").string());

    // The directory named backdrop.bmp has to go, or it would win over the backdrop.png made next.
    fs::remove_all(data);
    fs::create_directories(data / "ripple");
    // The link's target does not exist. A check that follows links, as fs::exists does, would miss
    // it and fall through to the packaged picture.
    fs::create_symlink(dir.path() / "gone.png", data / "ripple" / "backdrop.png");
    EXPECT_EQ(choosePicture(std::nullopt, environment()).path, (data / "ripple" / "backdrop.png").string());
}

TEST_F(PictureChoiceTest, OtherNamesInTheDirectoryAreNotLookedAt) {
    // Differs from a listed name only in case, so this relies on a file system that tells the two
    // apart.
    touch(data / "ripple" / "Backdrop.BMP");
    touch(data / "ripple" / "backdrop.webp");
    touch(data / "ripple" / "photo.jpg");
    // A listed name, but one level above the ripple directory that is searched.
    touch(data / "backdrop.bmp");
    EXPECT_EQ(choosePicture(std::nullopt, environment()).path, "/usr/libexec/ripple/backdrop.bmp");
}

TEST_F(PictureChoiceTest, TheDataDirectoryFollowsTheBaseDirectoryRules) {
    // Both candidate directories hold a picture, so the parent of the chosen path tells which of
    // them was searched.
    touch(home / ".local/share/ripple/backdrop.png");
    touch(data / "ripple/backdrop.jpg");
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        // No value means that there is no user directory at all, as when both variables are unset.
        std::optional<std::string> directory;
    };
    const std::string fromHome = (home / ".local/share/ripple").string();
    // An XDG data home that is unset, empty or relative gives way to .local/share under the home.
    // A relative home is not used either, which leaves no directory.
    for (const Case& c : {Case{"set", data.string(), home.string(), (data / "ripple").string()},
                          Case{"unset", std::nullopt, home.string(), fromHome},
                          Case{"empty", "", home.string(), fromHome}, Case{"relative", "data", home.string(), fromHome},
                          Case{"set without a home", data.string(), std::nullopt, (data / "ripple").string()},
                          Case{"neither", std::nullopt, std::nullopt, std::nullopt},
                          Case{"a relative home", std::nullopt, "home", std::nullopt}}) {
        PictureEnvironment e = environment();
        e.xdgDataHome = c.xdgDataHome;
        e.home = c.home;
        EXPECT_EQ(userPictureDirectory(e), c.directory) << c.name;
        const PictureChoice choice = choosePicture(std::nullopt, e);
        if (!c.directory) {
            // Without a user directory the five user names are skipped, and the packaged path is
            // the only entry.
            EXPECT_THAT(choice.lookedFor, ElementsAre("/usr/libexec/ripple/backdrop.bmp")) << c.name;
        } else {
            EXPECT_EQ(fs::path(choice.path).parent_path().string(), *c.directory) << c.name;
        }
    }
}

TEST_F(PictureChoiceTest, TheRunsOwnPictureComesFirstAndIsTheOnlyOneLookedFor) {
    // A picture of the user's that would otherwise win; its absence from lookedFor shows that the
    // given one ends the search.
    touch(data / "ripple" / "backdrop.bmp");
    const std::string work = (dir.path() / "work").string();
    // Table: as given, and the path loaded. Nothing needs to exist: a missing
    // file is the loader's to report, under the name the user gave.
    for (const auto& [given, path] : std::vector<std::pair<std::string, std::string>>{
             {"photo.jpg", work + "/photo.jpg"},
             {"my holiday/sea side.png", work + "/my holiday/sea side.png"},
             {"../up.gif", work + "/../up.gif"},
             {"-dash.bmp", work + "/-dash.bmp"},
             {"/srv/pictures/a.bmp", "/srv/pictures/a.bmp"}}) {
        const PictureChoice choice = choosePicture(given, environment());
        // A relative name is joined to the working directory as it stands: "../up.gif" keeps its
        // dots instead of being resolved. An absolute path is left unchanged.
        EXPECT_EQ(choice.path, path);
        EXPECT_THAT(choice.lookedFor, ElementsAre(path));
    }
}

TEST(PictureEnvironmentTest, OfThisProcessReadsTheVariablesAndTheWorkingDirectory) {
    const char* home = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may not stay valid once the
    // environment is changed.
    const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/srv/data home", 1);
    ::unsetenv("HOME");
    const PictureEnvironment e = PictureEnvironment::ofThisProcess("/opt/r");
    EXPECT_EQ(e.programDirectory, "/opt/r");
    EXPECT_EQ(e.workingDirectory, fs::current_path().string());
    EXPECT_EQ(e.xdgDataHome, std::optional<std::string>("/srv/data home"));
    // An unset variable arrives as no value, which is distinct from an empty string.
    EXPECT_EQ(e.home, std::nullopt);
    ::unsetenv("XDG_DATA_HOME");
    // The environment belongs to the whole process, so HOME is put back for the tests that follow;
    // if it was unset before, it stays unset.
    if (savedHome) ::setenv("HOME", savedHome->c_str(), 1);
}

} // namespace
} // namespace ripple
