/*
 * Drives the options form over a fake runtime and checks its about text, the order of work in its
 * load handler and what its two buttons do. The fixture loads and shows the window before each
 * test body, so the mode list is already filled when a test selects a row or clicks. Results are
 * read from the fake's windows and call log, and from the vector that the form's callback fills.
 */
#include "chooser/Form2.h"
#include "tests/double/FakeRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

namespace ripple {
namespace {

using fake::FakeRuntime;
using ::testing::ElementsAre;

TEST(Form2Layout, AboutTextIsFiveLinesJoinedByCarriageReturnsAlone) {
    const std::string text = Form2::aboutText();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4);
    const std::string last = text.substr(text.rfind('\r') + 1);
    EXPECT_EQ(last, "Choose the lowest resolution and the lowest colour depth for the fastest results");
    EXPECT_EQ(text.substr(0, text.find('\r')), "Direct memory access to display surfaces");
}

struct Form2Session : ::testing::Test {
    std::shared_ptr<FakeRuntime> rt = std::make_shared<FakeRuntime>();
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> inits;
    // Declared last because it is built from rt and its callback writes to inits; members are
    // built in order of declaration.
    Form2 form{rt, [this](std::int32_t& w, std::int32_t& h, std::int32_t& d) { inits.emplace_back(w, h, d); }};

    Form2Session() {
        form.window().load();
        form.window().show();
    }
};

TEST_F(Form2Session, LoadSetsTheTextThenListsTheModes) {
    EXPECT_EQ(rt->window("Form2")->labelText("Label1"), Form2::aboutText());
    EXPECT_THAT(rt->window("Form2")->listRows("List1"), ElementsAre("640x480 8bpp", "800x600 8bpp"));
    const auto names = rt->log().names();
    const auto label = std::find(names.begin(), names.end(), "setLabelText");
    const auto create = std::find(names.begin(), names.end(), "DirectDrawCreate");
    // find gives the end for a call that is not in the log, so a label that was never set fails
    // here too.
    EXPECT_LT(label, create);
}

TEST_F(Form2Session, GoStartsASessionWithTheSelectedRow) {
    rt->selectRow("Form2", "List1", 1);
    rt->clickControl("Form2", "Command1");
    rt->selectRow("Form2", "List1", 0);
    rt->clickControl("Form2", "Command1");
    EXPECT_THAT(inits, ElementsAre(std::make_tuple(800, 600, 8), std::make_tuple(640, 480, 8)));
}

// Without a selection the callback still runs, once, with zeros in place of a mode.
TEST_F(Form2Session, GoWithNoRowSelectedPassesZeros) {
    rt->clickControl("Form2", "Command1");
    EXPECT_THAT(inits, ElementsAre(std::make_tuple(0, 0, 0)));
}

TEST_F(Form2Session, ExitUnloadsTheWindowAndEndsTheProgram) {
    try {
        // The fake throws ProgramEnded where the process would end, which lets the test go on and
        // look at the unloaded window.
        rt->clickControl("Form2", "Command2");
        FAIL() << "Exit must end the program";
    } catch (const fake::ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_FALSE(rt->window("Form2")->exists());
    EXPECT_TRUE(inits.empty());
}

} // namespace
} // namespace ripple
