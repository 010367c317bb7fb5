// The options of `ripple --wallpaper` and `ripple --saver`: what each
// means, and a line for every one that cannot be followed.

#include "saver/BackgroundOptions.h"
#include "platform/DisplayModes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ripple::saver {
namespace {

using ::testing::HasSubstr;

// The modes a --mode value is checked against. The refusal of 1024x768 below expects them to be
// listed as 640x400, 640x480, 800x600.
std::vector<SaverMode> modes() { return offeredModes(*newDisplayModeList()); }

// For arguments that must be accepted. A refusal is recorded as a test failure with its text, and
// default options are returned so that the calling test runs on instead of throwing from std::get.
BackgroundOptions parsed(const std::vector<std::string>& arguments) {
    const ParsedBackground result = parseBackgroundOptions(arguments, modes());
    if (const auto* refusal = std::get_if<std::string>(&result)) ADD_FAILURE() << *refusal;
    return std::get_if<BackgroundOptions>(&result) ? std::get<BackgroundOptions>(result) : BackgroundOptions{};
}

TEST(BackgroundOptions, TheDefaultsAreTheScreenSaversOnes) {
    const BackgroundOptions wallpaper = parsed({"--wallpaper"});
    EXPECT_EQ(wallpaper.role, BackgroundRole::Wallpaper);
    EXPECT_EQ(wallpaper.mode, (SaverMode{640, 480}));
    EXPECT_FALSE(wallpaper.fill);
    EXPECT_FALSE(wallpaper.showFrameRate);
    EXPECT_EQ(wallpaper.durationSeconds, 120);
    // Unset, which differs from an empty name: an empty picture or folder argument is refused.
    EXPECT_FALSE(wallpaper.pictureFile);
    EXPECT_FALSE(wallpaper.pictureFolder);
    EXPECT_EQ(parsed({"--saver"}).role, BackgroundRole::Saver);
}

TEST(BackgroundOptions, ReadsEveryOptionInAnyOrder) {
    // --fill takes no value, so the sea.png after it is the picture. A duration of 0 is the lowest
    // one accepted.
    const BackgroundOptions options = parsed({"--mode", "800x600", "--fill", "sea.png", "--saver", "--fps",
                                              "--duration", "0", "--picture-folder", "/srv/pictures"});
    EXPECT_EQ(options.role, BackgroundRole::Saver);
    EXPECT_EQ(options.mode, (SaverMode{800, 600}));
    EXPECT_TRUE(options.fill);
    EXPECT_TRUE(options.showFrameRate);
    EXPECT_EQ(options.durationSeconds, 0);
    EXPECT_EQ(options.pictureFile, "sea.png");
    EXPECT_EQ(options.pictureFolder, "/srv/pictures");
    // After "--" a name that starts with "-" is the picture.
    EXPECT_EQ(parsed({"--wallpaper", "--", "-sea.png"}).pictureFile, "-sea.png");
}

TEST(BackgroundOptions, TheSessionsSettingsTakeTheFolderAndNoGrab) {
    // The options are split in two: the folder goes into the preferences, the duration and the
    // picture file into the session's options.
    const BackgroundOptions options =
        parsed({"--wallpaper", "--picture-folder", "/srv/p", "--duration", "30", "a.png"});
    const SaverPreferences preferences = sessionPreferencesFor(options);
    EXPECT_FALSE(preferences.grabDesktopImages);
    EXPECT_TRUE(preferences.chooseRandomImages);
    EXPECT_EQ(preferences.imageDirectory, "/srv/p");
    // Random images are chosen only when a folder was given to choose from.
    EXPECT_FALSE(sessionPreferencesFor(parsed({"--wallpaper"})).chooseRandomImages);
    const SaverOptions session = sessionOptionsFor(options);
    EXPECT_EQ(session.durationSeconds, 30);
    EXPECT_EQ(session.pictureFile, "a.png");
    EXPECT_FALSE(session.windowId);
}

TEST(BackgroundOptions, RefusesWhatItCannotFollowInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Cases that are not about the role name a valid one first, so the refusal comes from the
    // argument under test. 86401 is one past the longest duration. Writing Case on each entry lets
    // the braces form a list the loop can walk.
    for (const Case& c : {
             Case{{"--fill"}, "neither --wallpaper nor --saver"},
             Case{{"--wallpaper", "--saver"}, "--wallpaper and --saver are two ways to run"},
             Case{{"--saver", "--saver"}, "--saver is given twice"},
             Case{{"--wallpaper", "--mode"}, "--mode needs a value"},
             Case{{"--wallpaper", "--mode", "1024x768"}, "640x400, 640x480, 800x600"},
             Case{{"--wallpaper", "--duration", "86401"}, "0 to 86400"},
             Case{{"--wallpaper", "--picture-folder", ""}, "needs a folder"},
             Case{{"--wallpaper", "--root"}, "unknown option --root"},
             Case{{"--wallpaper", "a.png", "b.png"}, "more than one picture given (a.png, b.png)"},
             Case{{"--wallpaper", ""}, "the picture's name is empty"},
         }) {
        // Called directly, since parsed() would report the refusal wanted here as a failure.
        const ParsedBackground result = parseBackgroundOptions(c.arguments, modes());
        // Must stop the test when the arguments were accepted: std::get below would throw on the
        // other alternative. The streamed text tells which case it was.
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.says;
        // Looks for a part of the line only, so the wording around it may change without breaking
        // the test.
        EXPECT_THAT(std::get<std::string>(result), HasSubstr(c.says));
    }
}

} // namespace
} // namespace ripple::saver
