/*
 * Checks how loading the form turns the device's display modes into list rows and into the table
 * kept in the form's state. Modes from 600x400 to 800x600 are counted whatever their depth, but
 * only the 8-bit ones among them become rows. The table is one entry longer than that count: entry
 * 0 stays zero, and row i of the list belongs to entry i + 1.
 */
#include "chooser/Form2.h"
#include "tests/double/FakeRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ripple {
namespace {

using fake::FakeRuntime;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds its own rows and modes, because the form and the runtime they come from are gone once
// listModes returns.
struct Listed {
    std::vector<std::string> rows;
    std::vector<DisplayModeEntry> modes;
};

Listed listModes(std::vector<DisplayMode> deviceModes) {
    auto rt = std::make_shared<FakeRuntime>();
    // The modes must be in place before load, which is when the form reads them.
    rt->display().setModes(std::move(deviceModes));
    Form2 form(rt, [](std::int32_t&, std::int32_t&, std::int32_t&) {});
    form.window().load();
    return {rt->window("Form2")->listRows("List1"), form.state().Modes};
}

TEST(GetDisplayModes, OneRowPerEightBitModeWhileCountingEveryDepth) {
    const Listed l = listModes({{640, 480, 8}, {640, 480, 16}, {640, 480, 32}});
    EXPECT_THAT(l.rows, ElementsAre("640x480 8bpp"));
    // n is 3 from this one mode; the entries past the only row stay zero.
    EXPECT_THAT(l.modes,
                ElementsAre(DisplayModeEntry{}, DisplayModeEntry{640, 480, 8}, DisplayModeEntry{}, DisplayModeEntry{}));
}

TEST(GetDisplayModes, BoundsAreInclusiveAndTheDeviceOrderIsKept) {
    const Listed l = listModes({{800, 600, 8},
                                {1024, 768, 8},
                                {512, 384, 8},
                                {600, 400, 8},
                                {800, 400, 8},
                                {599, 400, 8},
                                {600, 399, 8},
                                {801, 600, 8},
                                {800, 601, 8},
                                {640, 480, 8},
                                {640, 480, 8}});
    EXPECT_THAT(l.rows, ElementsAre("800x600 8bpp", "600x400 8bpp", "800x400 8bpp", "640x480 8bpp", "640x480 8bpp"));
    // Of the eleven modes five lie within the bounds, and the zero entry in front makes six. The
    // repeated 640x480 is not merged, so it fills entries 4 and 5.
    ASSERT_EQ(l.modes.size(), 6u);
    EXPECT_EQ(l.modes[1], (DisplayModeEntry{800, 600, 8}));
    EXPECT_EQ(l.modes[5], (DisplayModeEntry{640, 480, 8}));
}

// The 16-bit and 32-bit modes are counted, which gives 2 + 1 entries, while 1024x768 has the right
// depth but is too large to count.
TEST(GetDisplayModes, NoEightBitModeGivesAnEmptyListAndZeroEntries) {
    const Listed l = listModes({{640, 480, 16}, {800, 600, 32}, {1024, 768, 8}});
    EXPECT_THAT(l.rows, IsEmpty());
    EXPECT_THAT(l.modes, ElementsAre(DisplayModeEntry{}, DisplayModeEntry{}, DisplayModeEntry{}));
}

TEST(GetDisplayModes, AsksTheDefaultDeviceAtTheNormalLevelAndSetsNoMode) {
    auto rt = std::make_shared<FakeRuntime>();
    Form2 form(rt, [](std::int32_t&, std::int32_t&, std::int32_t&) {});
    form.window().load();
    EXPECT_THAT(
        rt->log().only({"DirectDrawCreate", "SetCooperativeLevel", "GetDisplayModesEnum"}),
        ElementsAre("DirectDrawCreate", "SetCooperativeLevel(Form2,8)", ::testing::StartsWith("GetDisplayModesEnum")));
    EXPECT_EQ(rt->log().count("SetDisplayMode"), 0u);
    // Each pass asks for the count once.
    EXPECT_EQ(rt->log().count("GetCount"), 2u);
}

// The armed fault strikes inside the load handler; it comes out of load as the end of the program
// with status 1, where Exit gives 0, and the message names the call that failed.
TEST(GetDisplayModes, APlatformFailureLeavesTheLoadHandlerAndEndsTheProgram) {
    auto rt = std::make_shared<FakeRuntime>();
    rt->faults().failNext("GetDisplayModesEnum");
    Form2 form(rt, [](std::int32_t&, std::int32_t&, std::int32_t&) {});
    try {
        form.window().load();
        FAIL() << "the load handler's failure must end the program";
    } catch (const fake::ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_THAT(e.message, ::testing::HasSubstr("GetDisplayModesEnum"));
    }
}

} // namespace
} // namespace ripple
