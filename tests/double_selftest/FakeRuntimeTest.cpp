/*
 * Checks the life of a fake window, the counting of pump passes, the ways a program ends, and the
 * scripted clock. The tests play both sides: they call the window as the program would and deliver
 * events as a user would, through the runtime. Handlers capture local variables by reference, so
 * these must outlive the events.
 */
#include "tests/double/FakeRuntime.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace ripple::fake {
namespace {

WindowDesign design(std::string name) {
    WindowDesign s;
    s.name = std::move(name);
    return s;
}

// One control of each kind the tests touch: a label to write, a list to fill and select from, and
// a button to click.
WindowDesign optionsDesign() {
    WindowDesign s;
    s.name = "Form2";
    s.controls = {{"Label1", ControlKind::Label, {}, "", false},
                  {"List1", ControlKind::ListBox, {}, "", true},
                  {"Command1", ControlKind::Button, {}, "GO!", true}};
    return s;
}

TEST(FakeRuntime, BuildRunsTheLoadHandlerAndUnloadTakesTheControlsAway) {
    auto rt = std::make_shared<FakeRuntime>();
    // Declared ahead of the handler, which captures it by reference. It is assigned before show()
    // builds the window, so the load handler finds it set.
    std::shared_ptr<Window> w;
    WindowEvents ev;
    ev.load = [&] {
        w->setLabelText("Label1", "about");
        w->addListRow("List1", "640 x 480");
    };
    w = rt->createWindow(optionsDesign(), ev);
    EXPECT_FALSE(w->exists());
    w->show();
    auto fw = rt->window("Form2");
    EXPECT_TRUE(fw->visible());
    EXPECT_EQ(fw->labelText("Label1"), "about");
    EXPECT_EQ(fw->listRows("List1"), std::vector<std::string>{"640 x 480"});
    // Adding a row selects nothing, so the index stays -1 until the test picks one.
    EXPECT_EQ(w->listIndex("List1"), -1);
    rt->selectRow("Form2", "List1", 0);
    EXPECT_EQ(w->listIndex("List1"), 0);
    w->unload();
    EXPECT_FALSE(w->exists());
    EXPECT_TRUE(fw->listRows("List1").empty());
    w->handle(); // builds again, hidden
    EXPECT_FALSE(fw->visible());
    EXPECT_EQ(fw->buildCount(), 2);
    // One entry comes from show() and one from handle() after the unload.
    EXPECT_EQ(rt->log().startingWith("build"), (std::vector<std::string>(2, "build(Form2)")));
    EXPECT_THROW(w->setLabelText("List1", "x"), Failure); // not a label
}

TEST(FakeRuntime, ActionsRunInTheirPumpPassAndNestedPassesCount) {
    auto rt = std::make_shared<FakeRuntime>();
    std::vector<std::int64_t> clicksAt;
    WindowEvents ev;
    ev.click = [&] {
        clicksAt.push_back(rt->pumpPasses());
        rt->pumpEvents(); // handlers may pump again
    };
    auto w = rt->createWindow(design("Form1"), ev);
    w->show();
    rt->onPump(2, [&] { rt->clickWindow("Form1"); });
    rt->onPump(3, [&] { rt->clickWindow("Form1"); }); // the nested pass inside the first click
    rt->pumpEvents();
    // Pass 1 has no action. Pass 2 clicks, and the handler pumps pass 3 inside it; that clicks
    // again and pumps pass 4, which is empty. Two outer calls thus make four passes.
    rt->pumpEvents();
    EXPECT_EQ(clicksAt, (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(rt->pumpPasses(), 4);
    EXPECT_THROW(rt->onPump(4, [] {}), std::logic_error);
}

TEST(FakeRuntime, FailureLeavingAHandlerEndsTheProgramPastEveryFailurePath) {
    auto rt = std::make_shared<FakeRuntime>();
    WindowEvents ev;
    ev.click = [] { throw Failure("boom"); };
    ev.controlClick["Command1"] = [&] { rt->endProgram(); };
    auto w = rt->createWindow(optionsDesign(), ev);
    w->show();
    // The end of the program has to travel from the button handler through the click, the action
    // and the pump, and past the catch of Failure below.
    rt->onNextPump([&] { rt->clickControl("Form2", "Command1"); });
    auto catchesFailures = [&] {
        try {
            rt->pumpEvents();
        } catch (const Failure&) {
            ADD_FAILURE() << "a failure path saw the end of the program";
        }
    };
    try {
        catchesFailures();
        FAIL();
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_FALSE(w->exists()); // every window closed
    // A window can be built again after the end, which lets the same test go on to the second way
    // of ending, a Failure that leaves a handler.
    w->show();
    try {
        rt->clickControl("Form2", "Label1"); // no handler: nothing happens
        rt->clickWindow("Form2");
        FAIL();
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.message, "boom");
    }
    // The later end replaces the status 0 left by the first.
    EXPECT_EQ(rt->exitStatus(), 1);
}

TEST(FakeRuntime, ClockScriptThenSetValueAndPumpLimit) {
    FakeRuntime rt;
    rt.setClock(5.5f);
    // Scripted readings come before the set value, although that was set first; 5.5 returns once
    // both are used up.
    rt.scriptClock({86399.5f, 0.25f});
    EXPECT_EQ(rt.secondsSinceMidnight(), 86399.5f);
    EXPECT_EQ(rt.secondsSinceMidnight(), 0.25f);
    EXPECT_EQ(rt.secondsSinceMidnight(), 5.5f);
    rt.setProgramDirectory("/x/y");
    EXPECT_EQ(rt.programDirectory(), "/x/y");
    rt.setPumpLimit(1);
    // The limit itself is still allowed: pass 1 runs, and pass 2 is the first beyond it.
    rt.pumpEvents();
    EXPECT_THROW(rt.pumpEvents(), PumpLimitReached);
}

} // namespace
} // namespace ripple::fake
