// Flips paced by a real compositor: weston's, which run-under-weston.sh
// starts for this test. Nothing here measures time: the compositor's
// callbacks end the flips' waits while the window is shown, the virtual
// refresh ends them while it is hidden, and a hidden session that blocked
// would never get to the end.

#include "platform/Failure.h"
#include "platform/qt/display/DisplayDevice.h"
#include "platform/qt/display/pacing/CompositorRefresh.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ripple::qt {
namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "wayland_tests";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends, as a program's application does.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A flip as the program's loop makes it, the event pump after it; while the
// screen is lost the loop asks for exclusive mode instead, which waits too.
void frame(DirectDraw7& dd, DirectDrawSurface7& primary) {
    try {
        primary.Flip(nullptr, DDFLIP_WAIT);
    } catch (const Failure&) {
        dd.TestCooperativeLevel();
    }
    QCoreApplication::processEvents();
}

TEST(CompositorPacing, FlipsFollowTheCompositorsCallbacksAndAHiddenSessionNeverBlocks) {
    application();
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"))
        << "needs a Wayland compositor: tests/wayland/run-under-weston.sh runs this test";
    const std::shared_ptr<EmulatedDisplay> display = createEmulatedDisplay(); // paced by the screen's own pace
    const std::shared_ptr<DirectDraw7> dd = display->newDirectX7()->DirectDrawCreate("");
    auto window = std::make_unique<QWidget>();
    const WindowHandle handle = registerWidget(window.get());
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    dd->SetDisplayMode(640, 480, 8, 0, 0);
    window->show();
    DDSURFACEDESC2 desc;
    desc.flags = kPrimaryDescFlags;
    desc.caps = kPrimaryCaps;
    desc.backBufferCount = 1;
    const SurfacePtr primary = dd->CreateSurface(desc);

    auto* pace = dynamic_cast<CompositorRefresh*>(dynamic_cast<DisplayDevice&>(*display).refresh());
    ASSERT_NE(pace, nullptr) << "on Wayland the compositor does not pace the flips";
    for (int i = 0; i < 60; ++i) frame(*dd, *primary);
    // A few at the start may come before the window is first on screen, and
    // a compositor of a loaded machine may answer late now and then: most
    // flips, not all, end on its callback.
    EXPECT_GE(pace->waitsEndedByCallback(), 40)
        << pace->waitsEndedByVirtualRefresh() << " ended by the virtual refresh";

    // The compositor asks nothing of a minimised window.
    window->showMinimized();
    const std::int64_t virtualBefore = pace->waitsEndedByVirtualRefresh();
    for (int i = 0; i < 30; ++i) frame(*dd, *primary);
    EXPECT_GE(pace->waitsEndedByVirtualRefresh() - virtualBefore, 20);

    display->restoreDesktop();
    forgetWidget(handle);
}

} // namespace
} // namespace ripple::qt
