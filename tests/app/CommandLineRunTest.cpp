// The program's command line as a script meets it: --help and --version
// answer on stdout and exit 0 with no display at all (so no window can have
// opened), and a bad command line gets one line on stderr and status 2.

#include "ProgramEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ripple {
namespace {

struct RunCase {
    const char* name;
    QStringList arguments;
    int status;
    std::string out; // the start of stdout
    std::string err; // all of stderr
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class CommandLineRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CommandLineRunTest, AnswersWithoutADisplay) {
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    QProcess program;
    program.setProcessEnvironment(test::programEnvironment(runtimeDir));
    program.start(RIPPLE_PROGRAM_PATH, GetParam().arguments);
    ASSERT_TRUE(program.waitForFinished(-1)) << program.errorString().toStdString();

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(program.exitCode(), GetParam().status);
    const std::string out = program.readAllStandardOutput().toStdString();
    EXPECT_TRUE(out.starts_with(GetParam().out)) << out;
    if (GetParam().out.empty()) {
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(program.readAllStandardError().toStdString(), GetParam().err);
}

// An answer redirected to a full disk is not reported as given.
TEST(CommandLineAnswerTest, ALostAnswerIsAFailure) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        QTemporaryDir runtimeDir;
        ASSERT_TRUE(runtimeDir.isValid());
        QProcess program;
        program.setProcessEnvironment(test::programEnvironment(runtimeDir));
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(RIPPLE_PROGRAM_PATH, {option});
        ASSERT_TRUE(program.waitForFinished(-1)) << program.errorString().toStdString();

        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << option.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << option.toStdString();
        EXPECT_EQ(program.readAllStandardError().toStdString(),
                  "ripple: cannot write to standard output: No space left on device\n")
            << option.toStdString();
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
        // Past the command line the program goes on to look for a display.
        RunCase{"APictureNeedsADisplay",
                {RIPPLE_PROGRAM_PICTURE},
                1,
                "",
                "ripple: no display could be opened (DISPLAY unset, WAYLAND_DISPLAY unset)\n"}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple
