// The screen saver's choices before anything is drawn: its command line,
// the user's picture preferences, the image directory's pictures and the
// order of the picture sources.

#include "platform/DisplayModes.h"
#include "saver/ImageDirectory.h"
#include "saver/PictureFileName.h"
#include "saver/PictureSources.h"
#include "saver/SaverOptions.h"
#include "saver/SaverPreferences.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>

namespace ripple::saver {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Checks the choices made from a command line, an environment value, a preferences text and a
// folder of files, with no window involved. Option parsing yields either the options or one line
// of complaint, while preference parsing yields settings together with a list of complaints, so a
// bad setting does not stop the rest. The parsed options and preferences then meet in
// pictureSources, which turns them into an ordered list of sources. Tests that need real files
// make their own temporary folders, so they share no state and can run in any order. The mode list
// built here goes into each option parse.
std::vector<SaverMode> modes() { return offeredModes(*newDisplayModeList()); }

TEST(SaverOptions, OffersTheModesOfTheOptionsWindow) {
    // ElementsAre checks the order as well as the content. The refusal of an unknown mode further
    // down expects the modes listed in this same order.
    EXPECT_THAT(modes(), ElementsAre(SaverMode{640, 400}, SaverMode{640, 480}, SaverMode{800, 600}));
}

TEST(SaverOptions, DefaultsAreAHacksOnes) {
    // The second argument is the daemon's window value, here absent. --root has to be given: with
    // no window at all the parse returns a message instead, and the std::get below would throw.
    const auto parsed = parseSaverOptions({"--root"}, std::nullopt, modes());
    const SaverOptions& o = std::get<SaverOptions>(parsed);
    EXPECT_TRUE(o.root);
    EXPECT_FALSE(o.windowId);
    // The default is the middle one of the three offered modes, not the first.
    EXPECT_EQ(o.mode, (SaverMode{640, 480}));
    EXPECT_FALSE(o.showFrameRate);
    EXPECT_EQ(o.durationSeconds, 120);
    EXPECT_FALSE(o.pictureFile);
}

TEST(SaverOptions, TheOptionWinsOverTheDaemonsWindowAndTheWindowOverRoot) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> environment;
        // The window expected to win, compared with an optional, so a parse that leaves the id
        // empty fails as well.
        std::uint32_t window;
    };
    for (const Case& c : {
             // Here the environment's 0x1a00007 beats --root. In the next case the option's 0x2c
             // beats both. The last two show that one dash works like two, that plain digits are
             // decimal (77) and that an upper-case 0X prefix is hexadecimal, so 0X1F is 31.
             Case{{"--root"}, "0x1a00007", 0x1a00007},
             Case{{"--root", "--window-id", "0x2c"}, "0x1a00007", 0x2c},
             Case{{"-window-id", "77"}, std::nullopt, 77},
             Case{{"--window-id", "0X1F"}, "12", 0x1f},
         }) {
        const auto parsed = parseSaverOptions(c.arguments, c.environment, modes());
        // The message reads the other alternative of the variant. That is fine because the
        // streamed part is evaluated only when the assertion has failed, when the variant does
        // hold the string.
        ASSERT_TRUE(std::holds_alternative<SaverOptions>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<SaverOptions>(parsed).windowId, c.window) << c.arguments.back();
    }
}

TEST(SaverOptions, ReadsEveryOption) {
    // No --root here: a window id alone is enough of a place to draw. The picture's name has a
    // space in it and must come through as one argument.
    const auto parsed = parseSaverOptions(
        {"--mode", "800x600", "--fps", "--duration", "0", "--picture", "/tmp/a b.png", "--window-id", "0x10"},
        std::nullopt, modes());
    const SaverOptions& o = std::get<SaverOptions>(parsed);
    EXPECT_EQ(o.mode, (SaverMode{800, 600}));
    EXPECT_TRUE(o.showFrameRate);
    // 0 is the lowest duration accepted, so it must not be mistaken for an option left out, which
    // would give 120.
    EXPECT_EQ(o.durationSeconds, 0);
    EXPECT_EQ(o.pictureFile, "/tmp/a b.png");
}

TEST(SaverOptions, RefusesWhatItCannotFollowInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> environment;
        // A part of the expected line, enough to tell which rule refused the arguments.
        const char* says;
    };
    for (const Case& c : {
             // With neither --root, a window id nor the environment there is nowhere to draw. The
             // cases after it show that a malformed environment value is refused even beside
             // --root, that 0x1ffffffff is refused because it needs 33 bits where an id has 32,
             // and that 9999999999 gets the range message although it is too big for a 32-bit
             // integer.
             Case{{}, std::nullopt, "no window to draw in"},
             Case{{"--root"}, "0xzz", "XSCREENSAVER_WINDOW=0xzz"},
             Case{{"--window-id"}, std::nullopt, "needs a value"},
             Case{{"--window-id", "0"}, std::nullopt, "not a window id"},
             Case{{"--window-id", "0x1ffffffff"}, std::nullopt, "not a window id"},
             Case{{"--root", "--mode", "1024x768"}, std::nullopt, "640x400, 640x480, 800x600"},
             Case{{"--root", "--mode", "640x"}, std::nullopt, "not one of the modes"},
             Case{{"--root", "--duration", "-5"}, std::nullopt, "0 to 86400"},
             Case{{"--root", "--duration", "9999999999"}, std::nullopt, "0 to 86400"},
             Case{{"--root", "--picture", ""}, std::nullopt, "needs a file name"},
             Case{{"--root", "--speed", "3"}, std::nullopt, "unknown option --speed"},
         }) {
        const auto parsed = parseSaverOptions(c.arguments, c.environment, modes());
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.says;
        const std::string& line = std::get<std::string>(parsed);
        EXPECT_THAT(line, HasSubstr(c.says));
        // The refusal must fit on one line, so it carries no line break, not even a final one.
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(PictureFileName, UndoesTheSettingsDialogsWrapAndNothingElse) {
    struct Case {
        std::string given;
        std::string meant;
    };
    // What marks a wrap in these cases is a tab or a line break within the run of blanks: such a
    // run becomes one space, whatever its length. The second name shows both sides, since the two
    // spaces in "waves  at" stay while the tabbed runs shrink.
    for (const Case& c : {
             // The daemon's runs of the two entries of tests/saver/wrapped-by-the-dialog.xscreensaver.
             Case{"my\t      \t\t\t\t  photos/the sea at the end of a long\t      \t\t\t\t  summer day.png",
                  "my photos/the sea at the end of a long summer day.png"},
             Case{"my\t      \t\t\t\t  photos/waves  at dusk on a warm\t      \t\t\t\t  evening.png",
                  "my photos/waves  at dusk on a warm evening.png"},
             // A break padded with spaces alone before the next line's tabs.
             Case{"/home/u/my photos/the sea at the      \t\t\t\t  end.png",
                  "/home/u/my photos/the sea at the end.png"},
             Case{"/home/u/the\n\t\t\t\t  sea.png", "/home/u/the sea.png"},
             // Nothing the wrap wrote: spaces of the name's own, none at all.
             Case{"/tmp/a  b   c.png", "/tmp/a  b   c.png"},
             Case{"/tmp/plain.png", "/tmp/plain.png"},
         }) {
        EXPECT_EQ(withWrapUndone(c.given), c.meant) << c.given;
    }
}

TEST(PictureFileName, OpensTheNameAsGivenWhenItIsThereAndElseTheUnwrappedOne) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "my photos");
    const std::string sea = (dir.path() / "my photos" / "the sea.png").string();
    const std::string ownTab = (dir.path() / "tab\tname.png").string();
    // Empty files are enough, because the choice of name rests on which file exists and not on
    // what it holds.
    std::ofstream(sea) << "";
    std::ofstream(ownTab) << "";
    // Only the name is made here. The file must not exist before the first check, or the name as
    // given would win there and the unwrapping would go untested.
    const std::string wrappedSea = (dir.path() / "my photos" / "the\t      \t\t\t\t  sea.png").string();

    EXPECT_EQ(pictureFileToOpen(wrappedSea), sea);
    EXPECT_EQ(pictureFileToOpen(sea), sea);
    // A name of its own with a tab, and one whose unwrapped form is missing too.
    EXPECT_EQ(pictureFileToOpen(ownTab), ownTab);
    // Neither "the\t\t  lake.png" nor "the lake.png" exists, so the name comes back unchanged,
    // tabs included.
    const std::string missing = (dir.path() / "my photos" / "the\t\t  lake.png").string();
    EXPECT_EQ(pictureFileToOpen(missing), missing);
    // Unwrapped, the other name would exist: the one given wins.
    std::ofstream(wrappedSea) << "";
    EXPECT_EQ(pictureFileToOpen(wrappedSea), wrappedSea);
}

TEST(SaverPreferences, ReadsTheThreeSettingsAsTheSettingsDialogWritesThem) {
    // Besides the three settings, the text holds lines the saver has no use for, one of them
    // continued over several lines with backslashes. It also mixes the case of True and ends one
    // line with a carriage return, which must not become part of the value.
    const ParsedPreferences parsed = parseSaverPreferences("# XScreenSaver Preferences File\n"
                                                           "mode:\t\trandom\n"
                                                           "grabDesktopImages:\tTrue\n"
                                                           "chooseRandomImages:\ttrue\r\n"
                                                           "imageDirectory:\t~/Pictures/saver\n"
                                                           "programs:\t\t\\\n\tripple --root\t\\n\\\n",
                                                           "/home/u");
    // Settings that belong to the daemon, such as mode and programs, are passed over without a
    // complaint.
    EXPECT_TRUE(parsed.complaints.empty());
    EXPECT_TRUE(parsed.preferences.grabDesktopImages);
    EXPECT_TRUE(parsed.preferences.chooseRandomImages);
    EXPECT_EQ(parsed.preferences.imageDirectory, "/home/u/Pictures/saver");
}

TEST(SaverPreferences, AHostileValueKeepsTheDefaultWithOneLine) {
    struct Case {
        std::string text;
        const char* says;
    };
    // A value far longer than a complaint may be: the line must shorten it with "..." to stay
    // under the 200 characters checked below.
    const std::string longDirectory = "imageDirectory: /" + std::string(5000, 'a') + "\n";
    for (const Case& c : {
             Case{"grabDesktopImages: maybe\n", "grabDesktopImages \"maybe\" is not True or False"},
             Case{"chooseRandomImages:\n", "chooseRandomImages \"\" is not True or False"},
             Case{std::string("imageDirectory: /tmp/\x01\x1b[2J\n"), "imageDirectory \"/tmp/??[2J\""},
             Case{longDirectory, "..."},
         }) {
        const ParsedPreferences parsed = parseSaverPreferences(c.text, "/home/u");
        ASSERT_EQ(parsed.complaints.size(), 1u) << c.says;
        EXPECT_THAT(parsed.complaints[0], HasSubstr(c.says));
        EXPECT_LT(parsed.complaints[0].size(), 200u);
        EXPECT_FALSE(parsed.preferences.grabDesktopImages);
        EXPECT_FALSE(parsed.preferences.chooseRandomImages);
        EXPECT_TRUE(parsed.preferences.imageDirectory.empty());
    }
}

TEST(SaverPreferences, AFileThatIsNotThePreferencesGivesTheDefaults) {
    test::TempDir home;
    EXPECT_TRUE(readSaverPreferences(home.path().string()).complaints.empty()); // none at all: no complaint

    // The filler alone is 1 << 20 = 1048576 bytes, exactly the limit, and the line after it takes
    // the file over. That line is a valid setting, so the check that grabDesktopImages stays false
    // shows that nothing of a too large file is used.
    std::ofstream(home.path() / ".xscreensaver", std::ios::binary)
        << std::string(1 << 20, 'x') << "\ngrabDesktopImages: True\n";
    const ParsedPreferences large = readSaverPreferences(home.path().string());
    ASSERT_EQ(large.complaints.size(), 1u);
    EXPECT_THAT(large.complaints[0], HasSubstr("too large"));
    EXPECT_THAT(large.complaints[0], HasSubstr("at most 1048576"));
    EXPECT_FALSE(large.preferences.grabDesktopImages);

    // Opening the stream again replaces the large file. The length 6 is given because the bytes
    // begin with a zero, at which a plain C string would end. The junk line even has a colon, yet
    // it must neither cause a complaint nor spoil the two settings after it.
    std::ofstream(home.path() / ".xscreensaver", std::ios::binary)
        << std::string("\0\xff\xfe:\0\n", 6) << "chooseRandomImages: True\nimageDirectory: /srv/pictures\n";
    const ParsedPreferences binary = readSaverPreferences(home.path().string());
    EXPECT_TRUE(binary.complaints.empty());
    EXPECT_TRUE(binary.preferences.chooseRandomImages);
    EXPECT_EQ(binary.preferences.imageDirectory, "/srv/pictures");
}

TEST(SaverPreferences, ATildeNamesTheHomeOfTheUserOrOfTheUserNamed) {
    const passwd* root = ::getpwnam("root");
    ASSERT_NE(root, nullptr);
    // Copied at once, since getpwnam may return storage that a later lookup overwrites.
    const std::string rootHome = root->pw_dir;
    struct Case {
        const char* value;
        std::string directory;
    };
    // A bare tilde takes the home passed to the parser, while ~root takes the one in the user
    // database. A tilde that is not the first character is an ordinary part of the path.
    for (const Case& c : {
             Case{"~", "/home/u"},
             Case{"~/Pictures", "/home/u/Pictures"},
             Case{"~root", rootHome},
             Case{"~root/pics", rootHome + "/pics"},
             Case{"/srv/~root", "/srv/~root"},
         }) {
        const ParsedPreferences parsed = parseSaverPreferences(std::string("imageDirectory: ") + c.value, "/home/u");
        EXPECT_TRUE(parsed.complaints.empty()) << c.value;
        EXPECT_EQ(parsed.preferences.imageDirectory, c.directory) << c.value;
    }
}

TEST(SaverPreferences, AUserWhoIsNotThereIsOneLineAndNoDirectory) {
    const char* const nobodyKnown = "ripple-no-such-user";
    // The test means something only on a machine without this user, so that is checked first.
    ASSERT_EQ(::getpwnam(nobodyKnown), nullptr);
    for (const std::string& value : {std::string("~") + nobodyKnown + "/pics", std::string("~") + nobodyKnown}) {
        const ParsedPreferences parsed =
            parseSaverPreferences("chooseRandomImages: True\nimageDirectory: " + value + "\n", "/home/u");
        ASSERT_EQ(parsed.complaints.size(), 1u) << value;
        EXPECT_THAT(parsed.complaints[0], HasSubstr("there is no user ripple-no-such-user"));
        EXPECT_THAT(parsed.complaints[0], HasSubstr("using no image directory"));
        EXPECT_TRUE(parsed.preferences.imageDirectory.empty()) << value;
        // The bad directory costs only itself: the setting on the line before it still holds.
        EXPECT_TRUE(parsed.preferences.chooseRandomImages);
    }
}

// readSaverPreferences on a thread of its own, so that a reading that waits
// for the FIFO to get a writer fails the test instead of hanging it: past the
// guard time the test becomes that writer, which lets the open return.
ParsedPreferences readWithoutHanging(const std::string& home, const std::filesystem::path& fifo) {
    // The async policy is needed. Under the default one the call might be put off until get(), and
    // wait_for would then report it as deferred rather than ready.
    auto reading = std::async(std::launch::async, [home] { return readSaverPreferences(home); });
    if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "reading the preferences waits for the FIFO to get a writer";
        // Opening for writing meets the reader blocked in its own open, and both return. Closing
        // at once gives the reader an end of file, so get() below can finish.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    return reading.get();
}

TEST(SaverPreferences, WhatIsNoFileIsSaidOnceAndNeverWaitedFor) {
    test::TempDir place;
    const std::filesystem::path fifo = place.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(place.path() / "folder");
    // Returns a maker for a link to the given target. The target is captured by value because the
    // argument may be a temporary that is gone before the maker runs.
    const auto link = [](const std::filesystem::path& target) {
        return [target](const std::filesystem::path& at) { std::filesystem::create_symlink(target, at); };
    };
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a FIFO", [&](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "not a file"},
        {"a link to a FIFO", link(fifo), "not a file"},
        {"a link to a device", link("/dev/zero"), "not a file"},
        {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }, "not a file"},
        {"a link to a link to itself", [](const std::filesystem::path& at) { std::filesystem::create_symlink(at, at); },
         "too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home for each case, as each maker needs the name .xscreensaver to be free.
        test::TempDir home;
        const std::filesystem::path preferences = home.path() / ".xscreensaver";
        c.make(preferences);
        // symlink_status looks at the entry itself without following it, so the link to itself
        // causes no error here. Only the case that makes its own FIFO uses that path; for the link
        // to a FIFO the writer has to open the shared one.
        const std::filesystem::path writerFor =
            std::filesystem::is_fifo(std::filesystem::symlink_status(preferences)) ? preferences : fifo;
        const ParsedPreferences parsed = readWithoutHanging(home.path().string(), writerFor);
        ASSERT_EQ(parsed.complaints.size(), 1u);
        EXPECT_EQ(parsed.complaints[0], preferences.string() + ": " + c.says + "; using the defaults");
        EXPECT_FALSE(parsed.preferences.grabDesktopImages);
        EXPECT_FALSE(parsed.preferences.chooseRandomImages);
        EXPECT_TRUE(parsed.preferences.imageDirectory.empty());
    }
}

TEST(ImageDirectory, FindsPicturesInEveryVisibleFolderBelow) {
    test::TempDir dir;
    const auto touch = [&](const std::string& relative) {
        std::filesystem::create_directories((dir.path() / relative).parent_path());
        std::ofstream(dir.path() / relative) << "x";
    };
    touch("a.png");
    touch("b.JPG");
    touch("notes.txt");
    touch("deep/er/c.gif");
    touch(".hidden/d.png");
    touch(".e.bmp");
    // A link back to the top folder. If the search followed it, a.png would turn up again by way
    // of loop, and the exact match below would fail on the duplicate.
    std::filesystem::create_directory_symlink(dir.path(), dir.path() / "loop");
    std::vector<std::string> found = picturesUnder(dir.path().string());
    for (std::string& f : found) f = std::filesystem::relative(f, dir.path()).string();
    // The extension counts in either case, notes.txt is no picture, and a leading dot hides a file
    // as well as a whole folder.
    EXPECT_THAT(found, UnorderedElementsAre("a.png", "b.JPG", "deep/er/c.gif"));

    EXPECT_TRUE(picturesUnder((dir.path() / "missing").string()).empty());
    EXPECT_TRUE(picturesUnder((dir.path() / "a.png").string()).empty());
    // An upper bound only: the order in which a folder lists its entries is not fixed, so the two
    // entries allowed may include some that are no pictures.
    EXPECT_LE(picturesUnder(dir.path().string(), {.maxEntries = 2, .maxDepth = 16}).size(), 2u);
    // Depth 1 takes in the top folder alone, hence a.png and b.JPG. The third picture lies two
    // folders down.
    EXPECT_EQ(picturesUnder(dir.path().string(), {.maxEntries = 100, .maxDepth = 1}).size(), 2u);
}

TEST(PictureSources, PreferencesFirstThenThePictureFileThenTheFallback) {
    using enum PictureSource;
    SaverOptions withFile;
    withFile.pictureFile = "/p.png";
    const SaverPreferences none;
    // The values stand in the order grabDesktopImages, chooseRandomImages, imageDirectory.
    const SaverPreferences desktop{true, false, ""};
    const SaverPreferences directory{false, true, "/pictures"};
    const SaverPreferences directoryUnnamed{false, true, ""};
    const SaverPreferences both{true, true, "/pictures"};
    EXPECT_THAT(pictureSources(none, {}, 0), ElementsAre(Fallback));
    EXPECT_THAT(pictureSources(none, withFile, 0), ElementsAre(PictureFile, Fallback));
    EXPECT_THAT(pictureSources(desktop, withFile, 0), ElementsAre(Desktop, PictureFile, Fallback));
    EXPECT_THAT(pictureSources(directory, {}, 3), ElementsAre(ImageDirectory, Fallback));
    // Asking for random images without naming a directory adds no source.
    EXPECT_THAT(pictureSources(directoryUnnamed, {}, 0), ElementsAre(Fallback));
    EXPECT_THAT(pictureSources(both, {}, 0), ElementsAre(Desktop, ImageDirectory, Fallback));
    // With both preferences on, the last argument decides which goes first: 0 puts the desktop
    // ahead and 1 the directory. The other one stays next in line, and the fallback stays last.
    EXPECT_THAT(pictureSources(both, {}, 1), ElementsAre(ImageDirectory, Desktop, Fallback));
}

} // namespace
} // namespace ripple::saver
