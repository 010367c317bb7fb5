// The program's command line as a script meets it: --help and --version
// answer on stdout and exit 0 with no display at all (so no window can have
// opened), and a bad command line gets one line on stderr and status 2.

#include "ProgramEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ripple {
namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out; // the start of stdout
    std::string err; // all of stderr
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class CommandLineRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CommandLineRunTest, AnswersWithoutADisplay) {
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    test::ChildProcess program(test::programRun(test::programEnvironment(runtimeDir), GetParam().arguments),
                               test::Reading::OutputAndError);
    const int status = program.wait();

    ASSERT_TRUE(WIFEXITED(status)) << "the program crashed: " << program.error();
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
    const std::string& out = program.output();
    EXPECT_TRUE(out.starts_with(GetParam().out)) << out;
    if (GetParam().out.empty()) {
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(program.error(), GetParam().err);
}

// An answer redirected to a full disk is not reported as given.
TEST(CommandLineAnswerTest, ALostAnswerIsAFailure) {
    for (const std::string option : {"--help", "--version"}) {
        QTemporaryDir runtimeDir;
        ASSERT_TRUE(runtimeDir.isValid());
        test::ChildOptions options = test::programRun(test::programEnvironment(runtimeDir), {option});
        options.output = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(options.output, 0);
        test::ChildProcess program(options);
        const int status = program.wait();
        ::close(options.output);

        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_EQ(WEXITSTATUS(status), 1) << option;
        EXPECT_EQ(program.error(), "ripple: cannot write to standard output: No space left on device\n") << option;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRunTest,
    ::testing::Values(
        RunCase{"Help", {"--help"}, 0, "Usage: ripple [PICTURE]\n", ""},
        RunCase{"ShortHelpWithAPicture", {"photo.jpg", "-h"}, 0, "Usage: ripple [PICTURE]\n", ""},
        RunCase{"Version", {"--version"}, 0, "ripple " RIPPLE_VERSION "\n", ""},
        // The first of the two decides.
        RunCase{"HelpBeforeVersion", {"--help", "--version"}, 0, "Usage: ripple [PICTURE]\n", ""},
        RunCase{"VersionBeforeHelp", {"--version", "-h"}, 0, "ripple " RIPPLE_VERSION "\n", ""},
        RunCase{"UnknownOption",
                {"--fullscreen"},
                2,
                "",
                "ripple: unknown option --fullscreen (ripple --help lists the options)\n"},
        RunCase{"UnknownOptionAfterHelp",
                {"--help", "--fullscreen"},
                2,
                "",
                "ripple: unknown option --fullscreen (ripple --help lists the options)\n"},
        // The argument quoted stays on the one line.
        RunCase{"UnknownOptionWithALineBreak",
                {"--full\nscreen"},
                2,
                "",
                "ripple: unknown option --full\\nscreen (ripple --help lists the options)\n"},
        RunCase{"TwoPictures",
                {"a.png", "b c.png"},
                2,
                "",
                "ripple: more than one picture given (a.png, b c.png) (ripple --help lists the options)\n"},
        // A picture that cannot be opened is refused before any window.
        RunCase{"AMissingPicture", {"--", "-photo.png"}, 2, "", "ripple: -photo.png: no such file\n"},
        RunCase{"AFolderForAPicture", {"/"}, 2, "", "ripple: /: not a file\n"},
        RunCase{"AMissingPictureWithALineBreak", {"sea\nside.png"}, 2, "", "ripple: sea\\nside.png: no such file\n"},
        // A line written for the screen saver is answered with where it is:
        // here the build tree's, beside this build's program.
        RunCase{
            "TheSaversOption",
            {"--root"},
            2,
            "",
            "ripple: --root is the screen saver's option, not this program's; the screen saver is " RIPPLE_SAVER_PATH
            " (in ~/.xscreensaver's programs: ripple-saver --root)\n"},
        RunCase{"TheSaversLineWithItsSettings",
                {"-root", "--mode", "800x600", "--fps"},
                2,
                "",
                "ripple: -root is the screen saver's option, not this program's; the screen saver is " RIPPLE_SAVER_PATH
                " (in ~/.xscreensaver's programs: ripple-saver --root)\n"},
        // The wallpaper and the screen saver: their options are read before
        // any display is looked for, --help answers them too.
        RunCase{"TheWallpapersHelp", {"--wallpaper", "--fill", "--help"}, 0, "Usage: ripple [PICTURE]\n", ""},
        RunCase{"TwoRoles",
                {"--wallpaper", "--saver"},
                2,
                "",
                "ripple: --wallpaper and --saver are two ways to run; give one (ripple --help lists the options)\n"},
        RunCase{"ABackgroundNeedsADisplay",
                {"--wallpaper"},
                1,
                "",
                "ripple: no display to draw on: neither WAYLAND_DISPLAY nor DISPLAY is set\n"},
        // Past the command line the program goes on to look for a display.
        RunCase{"APictureNeedsADisplay",
                {RIPPLE_PROGRAM_PICTURE},
                1,
                "",
                "ripple: no display could be opened (DISPLAY unset, WAYLAND_DISPLAY unset)\n"}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple
