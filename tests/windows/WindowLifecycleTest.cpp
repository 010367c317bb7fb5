// A window slot keeps its design, handlers and state for the whole program;
// the on-screen window is built on first use, destroyed by unload and built
// afresh around the same state by the next use.

#include "WindowTestSupport.h"

#include "platform/Failure.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ripple::qt {
namespace {

using test::makeWindow;
using test::optionsLikeDesign;

// What a form keeps across unloads: here, what its load handler saw.
struct FormState {
    // Counts the runs of the load handler; a rebuilt window adds to the same count.
    int loads = 0;
    bool existedDuringLoad = false;
    bool labelWritableDuringLoad = false;
};

class WindowLifecycleTest : public ::testing::Test {
protected:
    // Making the slot does not build the window, so recording is set before the load handler first
    // reads it. The fixture keeps its own reference beside the returned one, and both must go
    // before the slot does.
    std::shared_ptr<QtWindow> windowRecordingLoads() {
        WindowEvents events;
        events.load = [this] {
            ++state.loads;
            // The handler runs with the window already in place. Otherwise the label write below
            // would start another build from inside the first.
            state.existedDuringLoad = recording->exists();
            recording->setLabelText("Label1", "loaded " + std::to_string(state.loads));
            recording->handle(); // the window exists already: no second build, no second load
            // Reached just when the label write and the handle read returned without throwing.
            state.labelWritableDuringLoad = true;
        };
        recording = makeWindow(optionsLikeDesign(), std::move(events));
        return recording;
    }

    QtRuntime runtime{nullptr};
    FormState state;
    std::shared_ptr<QtWindow> recording;
};

TEST_F(WindowLifecycleTest, NothingIsOnScreenUntilFirstUse) {
    auto window = windowRecordingLoads();
    EXPECT_FALSE(window->exists());
    // Asking for the widget builds nothing, unlike reading the handle, so a test can look without
    // changing what it checks.
    EXPECT_EQ(window->widget(), nullptr);
    EXPECT_EQ(state.loads, 0);
}

TEST_F(WindowLifecycleTest, ReadingTheHandleBuildsTheWindowHiddenAfterItsLoadHandler) {
    auto window = windowRecordingLoads();
    const WindowHandle handle = window->handle();

    EXPECT_EQ(state.loads, 1);
    EXPECT_TRUE(state.existedDuringLoad);
    EXPECT_TRUE(state.labelWritableDuringLoad);
    ASSERT_TRUE(window->exists());
    EXPECT_EQ(widgetFor(handle), window->widget());
    EXPECT_FALSE(window->widget()->isVisible());

    // The second read must give the same handle, since code may keep it for as long as this window
    // exists.
    EXPECT_EQ(window->handle(), handle);
    EXPECT_EQ(state.loads, 1) << "an existing window is not built again";
}

TEST_F(WindowLifecycleTest, EveryUseBuildsTheWindowOnce) {
    // Each entry is a call that needs the window to exist. None of them loads it explicitly except
    // the first.
    const std::pair<const char*, std::function<void(Window&)>> uses[] = {
        {"load", [](Window& w) { w.load(); }},
        {"show", [](Window& w) { w.show(); }},
        {"label text", [](Window& w) { w.setLabelText("Label1", "x"); }},
        {"list row", [](Window& w) { w.addListRow("List1", "x"); }},
        {"list index", [](Window& w) { w.listIndex("List1"); }},
    };
    for (const auto& [name, use] : uses) {
        // The count starts again for each entry, as every round makes a new slot that loads once.
        state = {};
        auto window = windowRecordingLoads();
        // The first call builds the window and the second must find it; a build on each call would
        // bring loads to 2.
        use(*window);
        use(*window);
        EXPECT_TRUE(window->exists()) << name;
        EXPECT_EQ(state.loads, 1) << name;
    }
}

TEST_F(WindowLifecycleTest, ShowShowsTheWindowNotModal) {
    auto window = windowRecordingLoads();
    window->show();
    ASSERT_TRUE(window->exists());
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_FALSE(window->widget()->isModal());
}

TEST_F(WindowLifecycleTest, UnloadDestroysTheWindowAndItsControlsAndTheNextUseBuildsANewOne) {
    auto window = windowRecordingLoads();
    window->show();
    window->addListRow("List1", "640 x 480");
    const WindowHandle first = window->handle();
    // A QPointer turns null when its object is deleted, which tells a destroyed window from one
    // that is merely hidden.
    const QPointer<QWidget> oldForm = window->widget();
    const QPointer<QWidget> oldList = window->widget()->control("List1");

    window->unload();
    EXPECT_FALSE(window->exists());
    EXPECT_TRUE(oldForm.isNull()) << "destroyed at once when none of its handlers runs";
    EXPECT_TRUE(oldList.isNull());
    EXPECT_EQ(widgetFor(first), nullptr) << "the old handle finds nothing";
    window->unload(); // unloading what is not there does nothing

    // Using the slot again is enough to rebuild. The design, the handlers and the state outlive
    // the widget, while the handle and the row added above belong to the old window and are gone.
    const WindowHandle second = window->handle();
    EXPECT_NE(second, first);
    EXPECT_EQ(widgetFor(second), window->widget());
    EXPECT_FALSE(window->widget()->isVisible()) << "rebuilt hidden";
    EXPECT_EQ(state.loads, 2) << "the load handler runs for the new window, with the same state";
    auto* list = qobject_cast<QListWidget*>(window->widget()->control("List1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0) << "the controls are new";
}

TEST_F(WindowLifecycleTest, DroppingTheSlotTakesItsWindowDown) {
    auto window = windowRecordingLoads();
    const WindowHandle handle = window->handle();
    const QPointer<QWidget> form = window->widget();
    // The slot has two owners here, this variable and recording. Resetting just one would leave
    // the window up.
    window.reset();
    recording.reset();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(widgetFor(handle), nullptr);
}

TEST_F(WindowLifecycleTest, AWindowMayUnloadItselfInsideItsOwnClickHandler) {
    // Like ending a session from a click on its window, twice over: unload,
    // read the handle again (which builds a new hidden window), unload again.
    std::shared_ptr<QtWindow> window;
    WindowHandle rebuilt = 0;
    int clicks = 0;
    WindowEvents events;
    // The first unload takes the clicked window while its handler is still on the stack, handle()
    // builds a hidden second one, and the last unload takes that too. Two windows have existed by
    // the end, and neither handle may find anything.
    events.click = [&] {
        ++clicks;
        window->unload();
        rebuilt = window->handle();
        window->unload();
    };
    window = makeWindow(test::animationLikeDesign(), std::move(events));
    window->show();
    const WindowHandle first = window->handle();
    const QPointer<QWidget> clicked = window->widget();

    test::postLeftPress(window->widget(), {10, 10});
    test::postLeftPress(window->widget(), {20, 20}); // reaches a window that is gone: no handler
    runtime.pumpEvents();

    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(window->exists());
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(widgetFor(first), nullptr);
    EXPECT_EQ(widgetFor(rebuilt), nullptr);
    EXPECT_TRUE(clicked.isNull()) << "the pump takes the clicked window away once its event is done";
}

TEST_F(WindowLifecycleTest, ALoadHandlerMayUnloadItsWindow) {
    std::shared_ptr<QtWindow> window;
    QPointer<FormWidget> built;
    WindowEvents events;
    events.load = [&] {
        // Kept before the unload, because afterwards the slot no longer gives out this widget.
        built = window->widget();
        window->unload();
    };
    window = makeWindow(optionsLikeDesign(), std::move(events));
    // load() returns normally although no window is left afterwards.
    window->load();
    EXPECT_FALSE(window->exists());
    // The call builds the window again, the load handler unloads it again, and there is no label
    // to write to. That is reported as a Failure.
    EXPECT_THROW(window->setLabelText("Label1", "x"), Failure) << "the window went while it loaded";
    runtime.pumpEvents();
    EXPECT_TRUE(built.isNull()) << "a pump outside every handler takes the unloaded windows away";
}

TEST_F(WindowLifecycleTest, AButtonMayUnloadItsWindow) {
    std::shared_ptr<QtWindow> window;
    WindowEvents events;
    events.controlClick["Command2"] = [&] { window->unload(); };
    window = makeWindow(optionsLikeDesign(), std::move(events));
    window->show();
    const QPointer<FormWidget> form = window->widget();
    QWidget* button = form->control("Command2");

    // A push button reports its click on the release, so a press alone would not run the handler.
    test::postLeftClick(button, button->rect().center());
    runtime.pumpEvents();
    // The first pass runs the handler while the button is still handling its event. This further
    // pass, outside every handler, gives the unloaded window its chance to be taken away.
    runtime.pumpEvents();

    EXPECT_FALSE(window->exists());
    EXPECT_TRUE(form.isNull());
}

TEST_F(WindowLifecycleTest, WindowsUnloadedInsideALongRunningHandlerGoWhileItRuns) {
    // A session's loop runs inside the click handler of the options window and
    // pumps; the animation window comes and goes inside it, unloaded both from
    // its own click handler and straight from the loop.
    std::shared_ptr<QtWindow> animation;
    WindowEvents animationEvents;
    animationEvents.click = [&] { animation->unload(); };
    animation = makeWindow(test::animationLikeDesign(), std::move(animationEvents));

    std::vector<bool> goneAfterPump;
    std::vector<bool> goneAtOnce;
    WindowEvents options;
    // This handler stays on the stack for all three rounds. Windows that waited for it to return
    // would pile up for the length of a session, so their removal must not depend on that.
    options.controlClick["Command1"] = [&] {
        for (int frame = 0; frame < 3; ++frame) {
            animation->show();
            QPointer<QWidget> form = animation->widget();
            test::postLeftPress(form, {5, 5});
            // The press runs the animation window's own handler, which unloads it in the middle of
            // its event. The window need be gone only after the second pass.
            runtime.pumpEvents();
            runtime.pumpEvents();
            goneAfterPump.push_back(form.isNull());

            // Builds the window again, hidden. None of its handlers is running this time, so
            // unload must destroy it at once, without a pump in between.
            animation->handle();
            form = animation->widget();
            animation->unload();
            goneAtOnce.push_back(form.isNull());
        }
    };
    auto window = makeWindow(optionsLikeDesign(), std::move(options));
    window->show();
    QWidget* go = window->widget()->control("Command1");
    test::postLeftClick(go, go->rect().center());
    runtime.pumpEvents();

    // Comparing with three entries also proves that the handler ran every round; had the click
    // been lost, the vectors would be empty and the test would fail.
    EXPECT_EQ(goneAfterPump, std::vector<bool>(3, true));
    EXPECT_EQ(goneAtOnce, std::vector<bool>(3, true));
}

} // namespace
} // namespace ripple::qt
