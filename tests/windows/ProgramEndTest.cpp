// The two ends of the program: a failure that leaves a handler (status 1, one
// line on stderr) and the end of the program (status 0). Both restore the
// desktop and never come back. They run in child processes (death tests);
// what Qt itself says on stderr comes before, nothing may come after.

#include "WindowTestSupport.h"

#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace ripple::qt {
namespace {

// Says on stderr when the desktop is given back, so the parent can see it.
class ReportingDisplay final : public EmulatedDisplay {
public:
    // Null will do, as no test here asks for DirectX.
    std::shared_ptr<DirectX7> newDirectX7() override { return nullptr; }
    // Writes to stderr because that is the stream a death test matches. The line's place in the
    // output shows when the desktop was restored.
    void restoreDesktop() noexcept override { std::fputs("desktop restored\n", stderr); }
};

// Runs body inside a click handler of a shown window, through the pump.
void inClickHandler(QtRuntime& runtime, std::function<void()> body) {
    // The window is local and lives through the pump, so the press finds it. If body returns
    // normally, the window goes when this function does. Calls may nest: body can call this
    // function again, which stacks a second handler and pump on the first.
    WindowEvents events;
    events.click = std::move(body);
    auto window = test::makeWindow(test::animationLikeDesign(), std::move(events));
    window->show();
    test::postLeftPress(window->widget(), {3, 3});
    runtime.pumpEvents();
}

// The tests touch runtime inside the death test statement, so ending the program ends the child
// process and leaves the parent's fixture intact.
class ProgramEndTest : public ::testing::Test {
protected:
    // Must stay above runtime, whose initializer reads it; members are initialized in the order of
    // declaration.
    std::shared_ptr<ReportingDisplay> display = std::make_shared<ReportingDisplay>();
    QtRuntime runtime{display};
};

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    // A regular expression searched for in the child's stderr. It may start after Qt's own output,
    // but the closing $ ties it to the end, so one more line after the desktop is restored fails
    // the case.
    const char* line;
};

TEST_F(ProgramEndTest, AFailureLeavingAHandlerEndsTheProgramWithStatusOne) {
    // The cases cover the kinds of thing a handler can throw. Failure and standard exceptions give
    // their message, an int has none and gets a fixed text, and a line break inside a message
    // becomes a space: "first\nsecond" is reported as "first second", which keeps the report to
    // one line.
    const FailureCase cases[] = {
        {"Failure", [] { throw Failure("SetDisplayMode refused 0 x 0 x 0"); },
         "ripple: SetDisplayMode refused 0 x 0 x 0\ndesktop restored\n$"},
        {"other exception", [] { throw std::out_of_range("row 7"); }, "ripple: row 7\ndesktop restored\n$"},
        {"not an exception", [] { throw 42; }, "ripple: unexpected failure\ndesktop restored\n$"},
        {"message of two lines", [] { throw Failure("first\nsecond"); }, "ripple: first second\ndesktop restored\n$"},
    };
    for (const FailureCase& c : cases) {
        // Each case gets its own child, so the loop goes on after a program has ended. The text
        // after inClickHandler would spoil the match if the pump returned.
        EXPECT_EXIT(
            {
                inClickHandler(runtime, c.fail);
                std::fputs("the pump came back\n", stderr);
            },
            ::testing::ExitedWithCode(1), c.line)
            << c.name;
    }
}

TEST_F(ProgramEndTest, AFailureNeverReachesTheProcedureThatPumped) {
    EXPECT_EXIT(
        {
            WindowEvents events;
            events.click = [] { throw Failure("inner handler"); };
            auto inner = test::makeWindow(test::animationLikeDesign(), std::move(events));
            inner->show();
            inClickHandler(runtime, [&] {
                // The catch-all would stop an exception that travelled up through the nested pump.
                // It must see nothing: the program has to end between the inner handler and this
                // frame, or the extra line breaks the match.
                try {
                    test::postLeftPress(inner->widget(), {1, 1});
                    runtime.pumpEvents();
                } catch (...) {
                    std::fputs("the outer handler caught it\n", stderr);
                }
            });
        },
        ::testing::ExitedWithCode(1), "ripple: inner handler\ndesktop restored\n$");
}

TEST_F(ProgramEndTest, AFailureInTheLoadHandlerEndsTheProgramBeforeTheWindowShows) {
    // No pump is needed. show() builds the window first and runs the load handler on the way, so
    // the failure arises inside show() itself.
    EXPECT_EXIT(
        {
            WindowEvents events;
            events.load = [] { throw Failure("no display modes"); };
            auto window = test::makeWindow(test::optionsLikeDesign(), std::move(events));
            window->show();
            std::fputs("shown\n", stderr);
        },
        ::testing::ExitedWithCode(1), "ripple: no display modes\ndesktop restored\n$");
}

TEST_F(ProgramEndTest, AFailureInThePaintHandlerEndsTheProgram) {
    // The first paint need not come in the first pass, so up to 50 are allowed. If none of them
    // ended the program, the statement would finish and the death test would fail.
    EXPECT_EXIT(
        {
            WindowEvents events;
            events.paint = [] { throw Failure("surface lost"); };
            auto window = test::makeWindow(test::animationLikeDesign(), std::move(events));
            window->show();
            test::pumpUntil(runtime, [] { return false; });
        },
        ::testing::ExitedWithCode(1), "ripple: surface lost\ndesktop restored\n$");
}

TEST_F(ProgramEndTest, AWindowClosedByThePlatformEndsTheProgramAtOnceWithoutHandlers) {
    // A second window stays on screen, so the end cannot be put down to the last window having
    // closed. Click and paint share one handler that prints, and either run would show up in the
    // output.
    EXPECT_EXIT(
        {
            auto other = test::makeWindow(test::optionsLikeDesign(), {});
            other->show();
            WindowEvents events;
            events.click = [] { std::fputs("a handler ran\n", stderr); };
            events.paint = events.click;
            auto window = test::makeWindow(test::animationLikeDesign(), std::move(events));
            window->show();
            window->widget()->close();
            runtime.pumpEvents();
            std::fputs("still running\n", stderr);
        },
        ::testing::ExitedWithCode(0), "desktop restored\n$");
}

TEST_F(ProgramEndTest, EndProgramStopsAtOnceFromInsideNestedHandlers) {
    // Two handlers and two pumps are on the stack when endProgram is called. Each level has a line
    // to print on return, so unwinding into either one would be noticed.
    EXPECT_EXIT(
        {
            inClickHandler(runtime, [&] {
                inClickHandler(runtime, [&] {
                    runtime.endProgram();
                    std::fputs("still running\n", stderr);
                });
                std::fputs("still running\n", stderr);
            });
        },
        ::testing::ExitedWithCode(0), "desktop restored\n$");
}

TEST_F(ProgramEndTest, EndProgramFromTheTopLevel) {
    // Here no window exists and no pump is running, so ending the program depends on neither.
    EXPECT_EXIT(runtime.endProgram(), ::testing::ExitedWithCode(0), "desktop restored\n$");
}

} // namespace
} // namespace ripple::qt
