// The command line: one optional picture, --help, --version, "--", the
// screen saver's options told apart, and anything else refused.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ripple {
namespace {

using Action = CommandLine::Action;

// One command line and all that reading it must give. Every field is compared in every case, so a
// line that asks for help must also come back without a picture or refusal.
struct LineCase {
    const char* name;
    // The arguments alone, without the program's name: an empty list is a bare start.
    std::vector<std::string> arguments;
    Action action;
    // No value means that no picture is handed on, even where the line named one before --help. An
    // empty name is not a picture but a refusal.
    std::optional<std::string> picture;
    // The whole message for Refuse, the bare option as it was spelled for SaverOption, and empty
    // for Run, Help and Version.
    std::string refusal;
};

// Found by GoogleTest through the argument's namespace, so a failing case is shown by its name and
// not as raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

// Compares with EXPECT, so one run shows each field that differs, not just the first.
TEST_P(CommandLineTest, ReadsAsDocumented) {
    const CommandLine line = readCommandLine(GetParam().arguments);
    EXPECT_EQ(line.action, GetParam().action);
    EXPECT_EQ(line.picture, GetParam().picture);
    EXPECT_EQ(line.refusal, GetParam().refusal);
}

// The cases fix which argument wins. Reading cannot stop at --help or --version: in --version
// --bogus --help the unknown option after the first still refuses the line. With nothing to
// refuse, the earlier of the two decides. A screen saver option wins over a --help after it. After
// -- everything is a name, so -- --root runs with the picture --root. Options match whole, so
// --rooted and --duration=5 are unknown. The names become parts of test names: they must be unique
// and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        LineCase{"Nothing", {}, Action::Run, std::nullopt, ""},
        LineCase{"Picture", {"photo.jpg"}, Action::Run, "photo.jpg", ""},
        LineCase{"PictureWithSpaces", {"my photos/the sea.png"}, Action::Run, "my photos/the sea.png", ""},
        LineCase{"LoneDashIsAName", {"-"}, Action::Run, "-", ""},
        LineCase{"DashedNameAfterEnd", {"--", "-photo.jpg"}, Action::Run, "-photo.jpg", ""},
        LineCase{"HelpAfterEndIsAName", {"--", "--help"}, Action::Run, "--help", ""},
        LineCase{"Help", {"--help"}, Action::Help, std::nullopt, ""},
        LineCase{"ShortHelp", {"-h"}, Action::Help, std::nullopt, ""},
        LineCase{"HelpBeatsPicture", {"photo.jpg", "--help"}, Action::Help, std::nullopt, ""},
        LineCase{"Version", {"--version"}, Action::Version, std::nullopt, ""},
        // The first of --help and --version decides, whichever it is and
        // whatever stands around them.
        LineCase{"FirstOfTheTwoDecides", {"--version", "--help"}, Action::Version, std::nullopt, ""},
        LineCase{"HelpBeforeVersion", {"--help", "--version"}, Action::Help, std::nullopt, ""},
        LineCase{"ShortHelpBeforeVersion", {"-h", "--version"}, Action::Help, std::nullopt, ""},
        LineCase{"VersionBeforeShortHelp", {"--version", "-h"}, Action::Version, std::nullopt, ""},
        LineCase{
            "HelpBeforeVersionAroundAPicture", {"--help", "photo.jpg", "--version"}, Action::Help, std::nullopt, ""},
        LineCase{"VersionBeforeHelpAfterAPicture", {"photo.jpg", "--version", "-h"}, Action::Version, std::nullopt, ""},
        LineCase{"Unknown", {"--bogus"}, Action::Refuse, std::nullopt, "unknown option --bogus"},
        LineCase{
            "QtsOwnOptionsAreNotOurs", {"-platform", "xcb"}, Action::Refuse, std::nullopt, "unknown option -platform"},
        // An unknown option is refused wherever it stands, as the usage says.
        LineCase{"UnknownBesideHelp", {"--help", "-x"}, Action::Refuse, std::nullopt, "unknown option -x"},
        LineCase{"UnknownBeforeHelp", {"-x", "--help"}, Action::Refuse, std::nullopt, "unknown option -x"},
        LineCase{"UnknownBetweenTheTwo",
                 {"--version", "--bogus", "--help"},
                 Action::Refuse,
                 std::nullopt,
                 "unknown option --bogus"},
        LineCase{"ValueOnAKnownOption", {"--version=2"}, Action::Refuse, std::nullopt, "unknown option --version=2"},
        LineCase{"TwoPictures",
                 {"a.png", "b.png"},
                 Action::Refuse,
                 std::nullopt,
                 "more than one picture given (a.png, b.png)"},
        LineCase{"EmptyName", {""}, Action::Refuse, std::nullopt, "the picture's name is empty"},
        // A line written for the screen saver, in either spelling and
        // wherever its option stands, is told apart from a mistake.
        LineCase{"TheSaversRoot", {"--root"}, Action::SaverOption, std::nullopt, "--root"},
        LineCase{"TheSaversWindowInItsOtherSpelling",
                 {"-window-id", "0x400007"},
                 Action::SaverOption,
                 std::nullopt,
                 "-window-id"},
        LineCase{"TheSaversModeAfterAPicture",
                 {"photo.jpg", "--mode", "800x600"},
                 Action::SaverOption,
                 std::nullopt,
                 "--mode"},
        LineCase{"TheSaversOptionBeforeHelp", {"--fps", "--help"}, Action::SaverOption, std::nullopt, "--fps"},
        LineCase{"TheSaversOptionAfterEndIsAName", {"--", "--root"}, Action::Run, "--root", ""},
        LineCase{"ALongerNameIsNotTheSavers", {"--rooted"}, Action::Refuse, std::nullopt, "unknown option --rooted"},
        LineCase{"AValueOnTheSaversOptionIsNotTheSavers",
                 {"--duration=5"},
                 Action::Refuse,
                 std::nullopt,
                 "unknown option --duration=5"}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// Ties the two texts to the options read above: an option added to the table needs its place in
// the usage text and in the list below.
TEST(CommandLineTexts, UsageNamesEveryOptionAndVersionTheProgram) {
    const std::string usage = usageText();
    // Fixes the whole first line, its line break included, so nothing may follow [PICTURE] there.
    EXPECT_TRUE(usage.starts_with("Usage: ripple [PICTURE]\n"));
    // Besides the options, the usage must name the folder and a file name for the user's own
    // picture. The option is streamed into the failure to tell which one is missing.
    for (const char* option : {"--help", "-h", "--version", "--", "~/.local/share/ripple/", "backdrop.jpeg"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The version is joined to its neighbours by literal concatenation, so RIPPLE_VERSION has to
    // be defined as a quoted string. The text is compared whole, with exactly one line break at
    // its end.
    EXPECT_EQ(versionText(), "ripple " RIPPLE_VERSION "\n");
}

} // namespace
} // namespace ripple
