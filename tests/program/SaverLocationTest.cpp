// Where the main program says the screen saver is, from the program's own
// directory: the installed layout's screen saver first, the build tree's
// next, and the installed place when neither is there.

#include "app/SaverLocation.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace ripple {
namespace {

namespace fs = std::filesystem;

struct LayoutCase {
    const char* name;
    std::vector<std::string> present; // files made, relative to a scratch root
    std::string programDirectory;     // relative to the root
    std::string expected;             // relative to the root
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class SaverLocationTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SaverLocationTest, FindsTheSaverOfTheProgramsLayout) {
    test::TempDir root;
    fs::create_directories(root.path() / GetParam().programDirectory);
    for (const std::string& file : GetParam().present) {
        fs::create_directories((root.path() / file).parent_path());
        std::ofstream(root.path() / file) << "#!/bin/sh\n";
    }
    EXPECT_EQ(saverProgramPath(root.path() / GetParam().programDirectory), root.path() / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SaverLocationTest,
    ::testing::Values(
        // <prefix>/libexec/ripple/ripple and <prefix>/libexec/xscreensaver/ripple-saver
        LayoutCase{
            "Installed", {"libexec/xscreensaver/ripple-saver"}, "libexec/ripple", "libexec/xscreensaver/ripple-saver"},
        // build/app/ripple and build/libexec/xscreensaver/ripple-saver
        LayoutCase{"Built", {"libexec/xscreensaver/ripple-saver"}, "app", "libexec/xscreensaver/ripple-saver"},
        LayoutCase{"InstalledBeforeBuilt",
                   {"libexec/xscreensaver/ripple-saver", "libexec/libexec/xscreensaver/ripple-saver"},
                   "libexec/ripple",
                   "libexec/xscreensaver/ripple-saver"},
        // The main program's own name in the daemon's folder is not the saver's.
        LayoutCase{"NoneButTheProgramsName",
                   {"libexec/xscreensaver/ripple"},
                   "libexec/ripple",
                   "libexec/xscreensaver/ripple-saver"},
        LayoutCase{"NoneBesideABuild", {}, "app", "xscreensaver/ripple-saver"}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple
