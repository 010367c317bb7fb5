// The two ends of the program: a failure that leaves a handler (status 1, one
// line on stderr) and the end of the program (status 0). Both restore the
// desktop and never come back. They run in child processes (death tests);
// what Qt itself says on stderr comes before, nothing may come after.

#include "WindowTestSupport.h"

#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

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

// Runs body inside the load handler of a window, as showing it does.
void inLoadHandler(QtRuntime&, std::function<void()> body) {
    WindowEvents events;
    events.load = std::move(body);
    auto window = test::makeWindow(test::optionsLikeDesign(), std::move(events));
    window->show();
}

// Runs body inside the paint handler of a shown window, through the pump.
void inPaintHandler(QtRuntime& runtime, std::function<void()> body) {
    WindowEvents events;
    events.paint = std::move(body);
    auto window = test::makeWindow(test::animationLikeDesign(), std::move(events));
    window->show();
    test::pumpUntil(runtime, [] { return false; });
}

struct HandlerCase {
    const char* name;
    void (*run)(QtRuntime&, std::function<void()> body);
};

struct FailureCase {
    const char* name;
    void (*fail)();
    const char* line; // what stderr ends with
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name << " handler"; }
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const HandlerCase kHandlers[] = {
    {"Click", inClickHandler},
    {"Load", inLoadHandler},
    {"Paint", inPaintHandler},
};

const FailureCase kFailures[] = {
    {"Failure", [] { throw Failure("SetDisplayMode refused 0 x 0 x 0"); },
     "ripple: SetDisplayMode refused 0 x 0 x 0\n"},
    {"OtherException", [] { throw std::out_of_range("row 7"); }, "ripple: row 7\n"},
    {"NotAnException", [] { throw 42; }, "ripple: unexpected failure\n"},
    {"MessageOfTwoLines", [] { throw Failure("first\nsecond"); }, "ripple: first\\\\nsecond\n"}, // a pattern: the
                                                                                                 // escape is a
                                                                                                 // backslash and an n
};

class HandlerFailure : public ProgramEndTest,
                       public ::testing::WithParamInterface<std::tuple<HandlerCase, FailureCase>> {};

// Whichever handler it leaves, a failure ends the program at once with status
// 1 and one line; the load handler's ends it before the window shows.
TEST_P(HandlerFailure, EndsTheProgramWithStatusOneAndOneLine) {
    const auto& [handler, failure] = GetParam();
    EXPECT_EXIT(
        {
            handler.run(runtime, failure.fail);
            std::fputs("the handler's caller went on\n", stderr);
        },
        ::testing::ExitedWithCode(1), std::string(failure.line) + "desktop restored\n$");
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerFailure,
                         ::testing::Combine(::testing::ValuesIn(kHandlers), ::testing::ValuesIn(kFailures)),
                         [](const ::testing::TestParamInfo<HandlerFailure::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) + "Handler" +
                                    std::get<1>(param.param).name;
                         });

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
