// The names the main program takes for the screen saver's are the ones the
// screen saver's command line takes, no more and no fewer.

#include "saver/SaverOptionNames.h"
#include "platform/DisplayModes.h"
#include "saver/SaverOptions.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <variant>

namespace ripple::saver {
namespace {

// Each name, alone beside --root, in either spelling: the parser knows it
// (a value it lacks is another complaint than an unknown option).
TEST(SaverOptionNames, TheSaverTakesEveryOne) {
    for (const std::string_view name : kSaverOptionNames) {
        for (const std::string prefix : {"--", "-"}) {
            const std::string option = prefix + std::string(name);
            EXPECT_TRUE(isSaverOption(option)) << option;
            const ParsedOptions parsed =
                parseSaverOptions({"--root", option}, std::nullopt, offeredModes(*newDisplayModeList()));
            if (const auto* problem = std::get_if<std::string>(&parsed)) {
                EXPECT_FALSE(problem->starts_with("unknown option")) << option << ": " << *problem;
            }
        }
    }
}

// The screen saver lists its options when it refuses one: that list is the
// names' list.
TEST(SaverOptionNames, AreTheOnesTheSaverLists) {
    const ParsedOptions parsed =
        parseSaverOptions({"--no-such-option"}, std::nullopt, offeredModes(*newDisplayModeList()));
    const std::string* refusal = std::get_if<std::string>(&parsed);
    ASSERT_NE(refusal, nullptr);
    const std::size_t list = refusal->find("the options are");
    ASSERT_NE(list, std::string::npos) << *refusal;
    const std::string listed = refusal->substr(list);
    std::set<std::string> names;
    static const std::regex option(R"(--([a-z-]+))");
    for (auto it = std::sregex_iterator(listed.begin(), listed.end(), option); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    EXPECT_EQ(names, std::set<std::string>(kSaverOptionNames.begin(), kSaverOptionNames.end())) << *refusal;
}

TEST(SaverOptionNames, OthersAreNot) {
    for (const char* argument : {"root", "--rooted", "---root", "--root=1", "--", "-", "--help", "--version"})
        EXPECT_FALSE(isSaverOption(argument)) << argument;
}

} // namespace
} // namespace ripple::saver
