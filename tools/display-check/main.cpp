// display-check: takes the screen in an emulated mode, shows a test picture
// (colour bars, a one-pixel white frame, a checkerboard and a line of text
// on dark blue)
// flipped at the display's pace, and reports what happened. A click ends it
// early; otherwise it gives the desktop back after the given seconds.
//
//   display-check [seconds [width height bpp]]
//
// With DISPLAY_CHECK_SWITCH=1 in the environment another window takes the
// focus after a third of the time and gives it back after two thirds, to see
// exclusive mode lost and regained.
//
// Without a window manager:
//   Xvfb :99 -screen 0 1920x1080x24 &
//   DISPLAY=:99 display-check 5 &
//   DISPLAY=:99 import -window root shot.png

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/MemorySurface.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace ripple;

namespace {

class ClickWatcher final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            std::printf("click reached the exclusive window at %d,%d\n", int(m->position().x()),
                        int(m->position().y()));
            clicked = true;
        }
        return false;
    }
    bool clicked = false;
};

void drawPicture(DirectDrawSurface7& surface, std::int32_t w, std::int32_t h) {
    DDSURFACEDESC2 d;
    const RECT all{0, 0, w, h};
    surface.Lock(all, d, DDLOCK_WAIT, 0);
    ByteGrid g = surface.GetLockedArray();
    // Bytes, not pixels: at 16 and 32 bits the same pattern gives other colours.
    w = g.width();
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t v;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) v = kPaletteWhite;
            else if (y >= h - 30) v = 2; // dark blue under the text
            else if (y < h / 2) v = static_cast<std::uint8_t>(36 * ((x * 6 / w) % 6) + 6 * ((y * 12 / h) % 6) + 2);
            else v = ((x / 4 + y / 4) % 2) ? kPaletteWhite : kPaletteBlack;
            g(x, y) = v;
        }
    surface.Unlock(all);
    surface.SetFontTransparency(true);
    surface.SetForeColor(kWhite);
    surface.DrawText(10, h - 20, "Frames per Second 060.000", false);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const std::int32_t w = argc > 4 ? std::atoi(argv[2]) : 640, h = argc > 4 ? std::atoi(argv[3]) : 480,
                       bpp = argc > 4 ? std::atoi(argv[4]) : 8;
    try {
        auto display = qt::createEmulatedDisplay();
        QWidget window;
        window.setWindowTitle("display-check");
        window.setGeometry(157, 108, 471, 375);
        ClickWatcher clicks;
        window.installEventFilter(&clicks);
        const WindowHandle handle = qt::registerWidget(&window);

        auto dd = display->newDirectX7()->DirectDrawCreate("");
        dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
        dd->SetDisplayMode(w, h, bpp, 0, 0);
        window.show();
        DDSURFACEDESC2 desc;
        desc.flags = kPrimaryDescFlags;
        desc.caps = kPrimaryCaps;
        desc.backBufferCount = 1;
        SurfacePtr primary = dd->CreateSurface(desc);
        SurfacePtr back = primary->GetAttachedSurface(DDSCAPS_BACKBUFFER);

        QWidget other;
        other.setWindowTitle("display-check: another window");
        other.setGeometry(50, 50, 300, 200);
        if (qEnvironmentVariableIntValue("DISPLAY_CHECK_SWITCH") == 1) {
            const int third = static_cast<int>(seconds * 1000 / 3);
            QTimer::singleShot(third, [&] {
                other.show();
                other.raise();
                other.activateWindow();
                std::printf("another window takes the focus\n");
            });
            QTimer::singleShot(2 * third, [&] {
                other.hide();
                window.showNormal();
                window.activateWindow();
                std::printf("the exclusive window is activated again\n");
            });
        }

        QElapsedTimer clock;
        clock.start();
        int flips = 0, lostFrames = 0;
        while (!clicks.clicked && double(clock.elapsed()) < seconds * 1000) {
            QApplication::processEvents();
            if (dd->TestCooperativeLevel() != DD_OK) {
                if (lostFrames == 0)
                    std::printf("exclusive mode lost; window minimised %d\n",
                                bool(window.windowState() & Qt::WindowMinimized));
                ++lostFrames;
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                continue;
            }
            try {
                drawPicture(*back, w, h);
                primary->Flip(nullptr, DDFLIP_WAIT);
                ++flips;
            } catch (const Failure& e) {
                std::printf("frame failed (%s); restoring the surfaces\n", e.what());
                dd->RestoreAllSurfaces();
            }
        }
        const double elapsed = double(clock.elapsed()) / 1000.0;
        std::printf("window %d,%d %dx%d, frameless %d, full screen %d\n", window.x(), window.y(), window.width(),
                    window.height(), bool(window.windowFlags() & Qt::FramelessWindowHint),
                    bool(window.windowState() & Qt::WindowFullScreen));
        std::printf("%d flips in %.2f s: %.1f per second; %d passes waited for exclusive mode\n", flips, elapsed,
                    flips / elapsed, lostFrames);
        dd->RestoreDisplayMode();
        dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
        std::printf("after restore: window %d,%d %dx%d, visible %d\n", window.x(), window.y(), window.width(),
                    window.height(), window.isVisible());
        qt::forgetWidget(handle);
        display->restoreDesktop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "display-check: %s\n", e.what());
        return 1;
    }
    return 0;
}
