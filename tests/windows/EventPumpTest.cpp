// One pump pass runs the handlers of the pending events inside the caller;
// handlers may pump again.

#include "WindowTestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ripple::qt {
namespace {

// Gives tests shown windows whose handlers write to a shared log, so the order of entries shows
// when each handler ran relative to the pump and to other handlers.
class EventPumpTest : public ::testing::Test {
protected:
    // The window is shown before it is returned, so a test can post input to it at once. Without a
    // paint argument the paint handler stays empty.
    std::shared_ptr<QtWindow> window(const std::string& name, std::function<void()> click,
                                     std::function<void()> paint = {}) {
        WindowDesign design = test::animationLikeDesign();
        design.name = name;
        WindowEvents events;
        events.click = std::move(click);
        events.paint = std::move(paint);
        auto w = test::makeWindow(std::move(design), std::move(events));
        w->show();
        return w;
    }

    QtRuntime runtime{nullptr};
    std::vector<std::string> log;
};

TEST_F(EventPumpTest, AClickRunsTheClickHandlerInsideThePump) {
    auto w = window("A", [this] { log.push_back("click"); });
    test::postLeftPress(w->widget(), {30, 40});
    // The press is only queued so far; a handler run while posting would show up here.
    EXPECT_TRUE(log.empty());
    runtime.pumpEvents();
    EXPECT_EQ(log, std::vector<std::string>{"click"});
}

TEST_F(EventPumpTest, AClickOnAChildCoveringTheWindowIsAClickOnTheWindow) {
    // The display's frames cover the whole window during a session.
    auto w = window("A", [this] { log.push_back("click"); });
    // The press is delivered to this child and not to the window, yet the window's click handler
    // must run. The window owns the child and deletes it.
    auto* cover = new QWidget(w->widget());
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    cover->setGeometry(w->widget()->rect());
    cover->show();
    test::postLeftPress(cover, {30, 40});
    runtime.pumpEvents();
    EXPECT_EQ(log, std::vector<std::string>{"click"});
}

TEST_F(EventPumpTest, AClickAskedForRunsTheClickHandlerFromTheNextPassUnlessTheWindowIsGone) {
    // How the display ends a session from the keyboard or the window manager.
    auto w = window("A", [this] { log.push_back("click"); });
    w->widget()->requestClick();
    EXPECT_TRUE(log.empty()) << "never inside the caller";
    runtime.pumpEvents();
    EXPECT_EQ(log, std::vector<std::string>{"click"});

    w->widget()->requestClick();
    // The second request is still waiting when the window is unloaded, so the pump must drop it
    // and the log keeps its single entry.
    w->unload();
    runtime.pumpEvents();
    EXPECT_EQ(log, std::vector<std::string>{"click"});
}

TEST_F(EventPumpTest, OtherButtonsDoNotClick) {
    auto w = window("A", [this] { log.push_back("click"); });
    QCoreApplication::postEvent(w->widget(), new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                             Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    runtime.pumpEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventPumpTest, OnePassRunsEveryPendingEvent) {
    auto a = window("A", [this] { log.push_back("A"); });
    auto b = window("B", [this] { log.push_back("B"); });
    test::postLeftPress(a->widget(), {1, 1});
    test::postLeftPress(b->widget(), {1, 1});
    test::postLeftPress(a->widget(), {2, 2});
    runtime.pumpEvents();
    // Events run in the order they were posted, across windows, not grouped by window.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A"}));
}

// A's press has already left the queue when its handler pumps, so the nested pass picks up B's.
// B's own pump finds nothing, and the handlers unwind inside out.
TEST_F(EventPumpTest, AHandlerThatPumpsRunsTheNextEventInsideItself) {
    std::shared_ptr<QtWindow> a;
    a = window("A", [this] {
        log.push_back("A begins");
        runtime.pumpEvents();
        log.push_back("A ends");
    });
    auto b = window("B", [this] {
        log.push_back("B begins");
        runtime.pumpEvents(); // nothing left: returns at once
        log.push_back("B ends");
    });
    test::postLeftPress(a->widget(), {1, 1});
    test::postLeftPress(b->widget(), {1, 1});
    runtime.pumpEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"A begins", "B begins", "B ends", "A ends"}));
}

TEST_F(EventPumpTest, AHandlerCanBeReenteredByANestedPump) {
    int depth = 0;
    int deepest = 0;
    // Declared before it is assigned because the handler captures it by reference and posts to it.
    std::shared_ptr<QtWindow> a;
    a = window("A", [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // Runs at depth 1 and 2 post another press and pump it; the run at depth 3 does not, which
        // ends the recursion. Each level then lowers depth again, so deepest stays at 3.
        if (depth < 3) {
            test::postLeftPress(a->widget(), {1, 1});
            runtime.pumpEvents();
        }
        --depth;
    });
    test::postLeftPress(a->widget(), {1, 1});
    runtime.pumpEvents();
    EXPECT_EQ(deepest, 3);
}

// Starts each test from a window that has already been painted, with the counter back at zero, so
// only paints caused by the test are counted.
class PaintTest : public EventPumpTest {
protected:
    void SetUp() override {
        w = window("A", {}, [this] {
            ++paints;
            log.push_back("paint");
        });
        ASSERT_TRUE(test::pumpUntil(runtime, [this] { return paints > 0; })) << "the first show paints";
        // Showing a window can bring more than one paint; pumping to the limit lets late ones
        // arrive before the counter is reset.
        test::pumpUntil(
            runtime, [] { return false; }, 3);
        paints = 0;
    }
    int paints = 0;
    std::shared_ptr<QtWindow> w;
};

TEST_F(PaintTest, PaintHandlerRunsFromThePumpOnceForManyPaints) {
    // repaint paints before it returns, so a handler called from inside the paint event would
    // already have counted. Both paints must collapse into one handler run, and the second pump
    // shows that none is left over.
    w->widget()->repaint();
    w->widget()->repaint();
    EXPECT_EQ(paints, 0) << "never inside Qt's paint";
    runtime.pumpEvents();
    EXPECT_EQ(paints, 1);
    runtime.pumpEvents();
    EXPECT_EQ(paints, 1);
}

TEST_F(PaintTest, AnOpaqueChildCoveringTheWindowDoesNotCausePaints) {
    // The display presents its frames through such a child.
    auto* presenter = new QWidget(w->widget());
    // The attribute promises that the child fills its whole area, so Qt need not paint the window
    // behind it.
    presenter->setAttribute(Qt::WA_OpaquePaintEvent);
    presenter->setGeometry(w->widget()->rect());
    presenter->show();
    for (int frame = 0; frame < 3; ++frame) {
        // update schedules a paint for the pump while repaint paints at once; neither way may
        // reach the window's handler.
        presenter->update();
        runtime.pumpEvents();
        presenter->repaint();
        runtime.pumpEvents();
    }
    EXPECT_EQ(paints, 0);
}

TEST_F(PaintTest, AChildThatIsNotOpaqueLetsTheWindowPaint) {
    // The other side of the rule above: what makes the window paint.
    auto* child = new QWidget(w->widget());
    child->setGeometry(w->widget()->rect());
    child->show();
    // Without the opaque attribute Qt paints the window beneath the child first, which triggers
    // the handler. The test asks for at least one run, not an exact count.
    child->repaint();
    runtime.pumpEvents();
    EXPECT_GT(paints, 0);
}

TEST_F(PaintTest, AnUnloadedWindowRunsNoPaintHandler) {
    w->widget()->repaint();
    // The repaint has left a handler run pending; unloading before the pump must cancel it.
    w->unload();
    runtime.pumpEvents();
    EXPECT_EQ(paints, 0);
}

} // namespace
} // namespace ripple::qt
