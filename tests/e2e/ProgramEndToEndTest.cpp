// The real program, headless, driven as a user drives it: the options window
// lists the modes, 640x480 is chosen and "GO!" pressed, frames run, a click
// on the screen ends the session, the options window is usable again, a
// second session starts, and "Exit" during it ends the program with status 0.
//
// Each case runs in a child process (a death test), since the program ends
// the process itself; the child builds the application, the display, the
// runtime and the program exactly as the program's start does, then hands
// over to the idle loop. The parent sees the exit status and what the child
// said on stderr.

#include "UserScript.h"

#include "app/Program.h"
#include "platform/Failure.h"
#include "platform/qt/display/DisplayDevice.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/RasterPresenter.h"
#include "platform/qt/windows/QtRuntime.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/WestonScreenshot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ripple {
namespace {

using e2e::fail;
using e2e::require;
using e2e::say;
using e2e::UserScript;

// The program's display, watched: when the end of the program gives the
// desktop back, it says so, and whether the full-screen window is gone.
class WatchedDisplay final : public EmulatedDisplay {
public:
    WatchedDisplay()
        : real_(qt::createEmulatedDisplay(
              {.paced = false, .refresh = nullptr, .keepAwake = nullptr, .glFaults = nullptr})) {}

    std::shared_ptr<DirectX7> newDirectX7() override { return real_->newDirectX7(); }
    void restoreDesktop() noexcept override {
        real_->restoreDesktop();
        say(device().exclusiveWindow() == nullptr ? "desktop restored" : "still full screen");
    }

    qt::DisplayDevice& device() const { return dynamic_cast<qt::DisplayDevice&>(*real_); }

private:
    std::shared_ptr<EmulatedDisplay> real_;
};

// What the child process holds: the application and the program, wired as at
// the program's start.
struct RunningProgram {
    RunningProgram() {
        display = std::make_shared<WatchedDisplay>();
        runtime = std::make_shared<qt::QtRuntime>(display);
        program = std::make_unique<Program>(runtime);
        program->start();
    }

    test::QtTestApplication app{"e2e_tests"};
    std::shared_ptr<WatchedDisplay> display;
    std::shared_ptr<qt::QtRuntime> runtime;
    std::unique_ptr<Program> program;
};

QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// The options window as the user sees it: on screen with its controls.
struct OptionsWindow {
    QWidget* window = nullptr;
    QListWidget* list = nullptr;
    QPushButton* go = nullptr;
    QPushButton* exit = nullptr;

    static OptionsWindow find() {
        OptionsWindow o;
        o.window = topLevel("Form2");
        require(o.window != nullptr, "the options window is not on screen");
        o.list = o.window->findChild<QListWidget*>("List1");
        o.go = o.window->findChild<QPushButton*>("Command1");
        o.exit = o.window->findChild<QPushButton*>("Command2");
        require(o.list && o.go && o.exit, "the options window lacks its list or buttons");
        return o;
    }

    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    QString selectedRow() const {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.size() == 1 ? selected.front()->text() : QString();
    }

    // Usable: on screen, enabled, its buttons enabled, the rows as they were.
    void requireUsable(const QStringList& expectedRows) const {
        require(window->isVisible() && window->isEnabled(), "the options window is hidden or disabled");
        require(go->isEnabled() && exit->isEnabled() && list->isEnabled(),
                "a control of the options window is disabled");
        require(rows() == expectedRows, "the list's rows changed: " + rows().join(", ").toStdString());
    }

    // "GO!" from the next pump pass on: the session it starts runs inside the click.
    void pressGoSoon() const {
        UserScript::soon([button = go] { QTest::mouseClick(button, Qt::LeftButton); });
    }
    // Chooses 640x480 and starts a session on it.
    void startASession() const {
        clickRow("640x480 8bpp");
        pressGoSoon();
    }

    void clickRow(const QString& text) const {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        require(items.size() == 1, "no row " + text.toStdString());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
    }
};

// Rows of text that would be drawn below the label, cut off: the same text,
// font and width laid out with room to spare, then the rows past the label's
// height that hold anything but background.
int inkBelow(const QLabel& label) {
    QLabel roomy;
    roomy.setFont(label.font());
    roomy.setWordWrap(label.wordWrap());
    roomy.setAlignment(label.alignment());
    roomy.setTextFormat(label.textFormat());
    roomy.setText(label.text());
    roomy.resize(label.width(), label.heightForWidth(label.width()) + 20);
    const QImage picture = roomy.grab().toImage();
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    int rows = 0;
    for (int y = label.height(); y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                ++rows;
                break;
            }
    return rows;
}

const QStringList kRows = {"640x400 8bpp", "640x480 8bpp", "800x600 8bpp"};

// The session as far as the user can tell: the full-screen window and the
// picture on it.
struct Screen {
    QWidget* fullScreen = nullptr;
    qt::RasterPresenter* presenter = nullptr;

    static Screen of(const WatchedDisplay& display) {
        Screen s;
        s.fullScreen = display.device().exclusiveWindow();
        if (s.fullScreen != nullptr) s.presenter = s.fullScreen->findChild<qt::RasterPresenter*>();
        return s;
    }
    bool showing() const { return fullScreen != nullptr && presenter != nullptr && fullScreen->isVisible(); }
    QImage grab() const { return presenter->grab().toImage(); }

    // A click where the user would click: through the window, at its middle.
    void click() const {
        QWindow* window = fullScreen->windowHandle();
        require(window != nullptr, "the full-screen window has no platform window");
        QPointer<QWindow> alive(window);
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(window->width() / 2, window->height() / 2));
        if (alive) QTest::mouseRelease(alive, Qt::LeftButton, {}, QPoint(alive->width() / 2, alive->height() / 2));
    }
};

bool anyFullScreenWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->isFullScreen() || w->objectName() == QLatin1String("Form1"))) return true;
    return false;
}

// Frames made by the ripple so far: its phase advances once per frame and
// carries over from one session to the next.
std::int64_t framesSoFar(Program& program) {
    return program.form1() == nullptr ? 0 : program.form1()->state().rippleUnit.Phase();
}

class ProgramEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The whole walk through the program; never returns.
[[noreturn]] void twoSessionsThenExit() {
    RunningProgram running;
    Program& program = *running.program;
    WatchedDisplay& display = *running.display;
    UserScript script;

    script.then("the options window with its rows", [&] {
        const OptionsWindow options = OptionsWindow::find();
        require(options.window->windowTitle() == "Ripple Options",
                "caption " + options.window->windowTitle().toStdString());
        require(options.rows() == kRows, "rows: " + options.rows().join(", ").toStdString());
        require(options.selectedRow().isEmpty(), "a row is selected before the user chose one");
        // The about text is read in full: no part of it falls below the label.
        const auto* about = options.window->findChild<QLabel*>("Label1");
        require(about != nullptr, "the options window has no about text");
        require(
            about->text().endsWith("Choose the lowest resolution and the lowest colour depth for the fastest results"),
            "the about text does not end with the advice");
        require(inkBelow(*about) == 0,
                "the about text runs " + std::to_string(inkBelow(*about)) + " pixel rows below its label");
        options.clickRow("640x480 8bpp");
        require(options.selectedRow() == "640x480 8bpp", "the click did not select 640x480");
        options.pressGoSoon();
        return true;
    });

    // The first session: the picture on screen changes as frames go by, and
    // the readout has measured a rate.
    std::int64_t firstFrame = -1;
    QImage early;
    std::int64_t framesAtClick = 0;
    script.then("frames of the first session", [&] {
        const Screen screen = Screen::of(display);
        if (!screen.showing() || program.form1() == nullptr || !program.form1()->state().bInit) return false;
        const std::int64_t frames = framesSoFar(program);
        if (firstFrame < 0) firstFrame = frames;
        if (early.isNull() && frames >= firstFrame + 5) early = screen.grab();
        // The readout shows a rate from its second sample on, 61 frames in,
        // once the clock has moved between the two: the clock is a single in
        // seconds since midnight, which late in the day moves in steps of
        // 1/128 s, and unpaced frames here can run 30 to a step.
        if (frames < firstFrame + 100 || program.form1()->state().readout.FPS() <= 0.0f) return false;

        require(screen.fullScreen == topLevel("Form1"), "the full-screen window is not the animation window");
        require(screen.fullScreen->windowTitle() == "DD Animation", "the animation window's caption");
        require(screen.fullScreen->isFullScreen(), "the animation window does not cover the screen");
        const QImage late = screen.grab();
        require(!early.isNull() && late.size() == early.size(), "the screen could not be grabbed");
        require(late != early, "the picture on screen did not change between frames");
        require(program.form1()->state().readout.FPS() > 0.0f, "the readout shows no frame rate after 100 frames");
        framesAtClick = framesSoFar(program);
        screen.click();
        return true;
    });

    script.then("the desktop back after the click", [&] {
        if (display.device().exclusiveWindow() != nullptr) return false;
        require(!program.form1()->window().exists(), "the animation window is still loaded");
        require(!anyFullScreenWindowVisible(), "a full-screen window is still on screen");
        const OptionsWindow options = OptionsWindow::find();
        options.requireUsable(kRows);
        require(options.selectedRow() == "640x480 8bpp", "the selection was lost");
        options.pressGoSoon();
        return true;
    });

    std::int64_t secondFirstFrame = -1;
    script.then("frames of the second session", [&] {
        const Screen screen = Screen::of(display);
        if (!screen.showing()) return false;
        const std::int64_t frames = framesSoFar(program);
        if (secondFirstFrame < 0) {
            secondFirstFrame = frames;
            require(frames >= framesAtClick, "the wave started again from the beginning");
        }
        if (frames < secondFirstFrame + 30) return false;
        require(screen.fullScreen->isFullScreen(), "the second session is not full screen");
        say("second session running");
        // "Exit" is behind the full-screen window, as far as the user goes;
        // the program reaches it all the same.
        QTest::mouseClick(OptionsWindow::find().exit, Qt::LeftButton);
        fail("the program went on after Exit");
    });

    script.start();
    running.runtime->run();
}

TEST_F(ProgramEndToEnd, TwoSessionsThenExitDuringTheSecond) {
    EXPECT_EXIT(twoSessionsThenExit(), ::testing::ExitedWithCode(0), "second session running\ndesktop restored\n$");
}

// GO! before any row is chosen: the session cannot start, and once the
// desktop is back a box over the options window says why, without taking the
// options window from the user. The box closed, Exit ends the program.
[[noreturn]] void goWithNoRowSelected() {
    RunningProgram running;
    WatchedDisplay& display = *running.display;
    qt::QtRuntime& runtime = *running.runtime;
    UserScript script;

    script.then("the options window, no row chosen", [&] {
        const OptionsWindow options = OptionsWindow::find();
        require(options.selectedRow().isEmpty(), "a row is selected before the user chose one");
        options.pressGoSoon();
        return true;
    });

    script.then("the box over the options window", [&] {
        QMessageBox* box = runtime.userNotice();
        if (box == nullptr) return false;
        require(display.device().exclusiveWindow() == nullptr && !anyFullScreenWindowVisible(),
                "the box came up before the desktop was back");
        const OptionsWindow options = OptionsWindow::find();
        require(box->parentWidget() == options.window, "the box is not over the options window");
        require(QApplication::activeModalWidget() == nullptr, "the box is modal");
        options.requireUsable(kRows);
        say(("told: " + box->text()).toUtf8().constData());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        return true;
    });

    script.then("the box closed", [&] {
        if (runtime.userNotice() != nullptr) return false;
        say("box closed");
        QTest::mouseClick(OptionsWindow::find().exit, Qt::LeftButton);
        fail("the program went on after Exit");
    });

    script.start();
    running.runtime->run();
}

// What the compositor shows on its output.
QImage screenshotOfTheOutput() {
    try {
        return test::westonScreenshot();
    } catch (const Failure& e) {
        fail(e.what());
    }
}

// The session's picture covers the output: black outside the picture's
// rectangle, and inside it the picture, reaching every edge of it. Empty when
// it does; otherwise what is wrong.
std::string whereThePictureFallsShort(const QImage& shot, const QRect& picture) {
    const auto black = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFFu) == 0; };
    std::int64_t blackInside = 0;
    std::vector<bool> rowInked(static_cast<std::size_t>(shot.height())),
        columnInked(static_cast<std::size_t>(shot.width()));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (!picture.contains(x, y)) {
                if (!black(x, y)) return "the bars are not black at " + std::to_string(x) + "," + std::to_string(y);
            } else if (black(x, y)) {
                ++blackInside;
            } else {
                rowInked[static_cast<std::size_t>(y)] = true;
                columnInked[static_cast<std::size_t>(x)] = true;
            }
        }
    const std::int64_t area = std::int64_t{picture.width()} * picture.height();
    if (blackInside * 10 >= area)
        return std::to_string(blackInside) + " of the picture's " + std::to_string(area) + " pixels are black";
    for (int y = picture.top(); y <= picture.bottom(); ++y)
        if (!rowInked[static_cast<std::size_t>(y)]) return "row " + std::to_string(y) + " of the picture is black";
    for (int x = picture.left(); x <= picture.right(); ++x)
        if (!columnInked[static_cast<std::size_t>(x)])
            return "column " + std::to_string(x) + " of the picture is black";
    return {};
}

// Qt calls the full-screen window visible before the compositor shows its
// surface, and a loaded compositor may take a while: the output is looked at
// again until it shows the session, this many times at the most.
constexpr int kMostScreenshots = 50;

// A 640x480 session under a Wayland compositor, as the compositor shows it.
[[noreturn]] void pictureCoversTheOutput() {
    RunningProgram running;
    Program& program = *running.program;
    WatchedDisplay& display = *running.display;
    UserScript script;
    require(QGuiApplication::platformName() == QLatin1String("wayland"), "not on Wayland");

    script.then("the options window", [&] {
        OptionsWindow::find().startASession();
        return true;
    });
    script.then("a session running", [&] { return Screen::of(display).showing() && framesSoFar(program) >= 60; });
    script.then("the picture on the output", [&, shots = 0]() mutable -> bool {
        const QImage shot = screenshotOfTheOutput();
        const QScreen* screen = Screen::of(display).fullScreen->screen();
        const QSize output = screen->geometry().size() * screen->devicePixelRatio();
        require(shot.size() == output, "the screenshot is " + std::to_string(shot.width()) + "x" +
                                           std::to_string(shot.height()) + ", not the output's size");
        const qt::FrameFit fit = qt::fitFrame(640, 480, shot.width(), shot.height());
        const std::string shortfall = whereThePictureFallsShort(shot, QRect(fit.x, fit.y, fit.width, fit.height));
        if (!shortfall.empty()) {
            require(++shots < kMostScreenshots, shortfall);
            return false;
        }
        say("the picture covers the output");
        QTest::mouseClick(OptionsWindow::find().exit, Qt::LeftButton);
        fail("the program went on after Exit");
    });

    script.start();
    running.runtime->run();
}

TEST_F(ProgramEndToEnd, GoWithNoRowSelectedSaysWhyTheSessionCouldNotStart) {
    // Qt may say things of its own in between.
    EXPECT_EXIT(goWithNoRowSelected(), ::testing::ExitedWithCode(0),
                "ripple: session ended: Choose a display mode in the list, then press GO!\n"
                ".*told: Choose a display mode in the list, then press GO!\n"
                ".*box closed\ndesktop restored\n$");
}

TEST_F(ProgramEndToEnd, OnWaylandThePictureCoversTheOutput) {
    if (qgetenv("QT_QPA_PLATFORM") != "wayland")
        GTEST_SKIP() << "needs a Wayland compositor that takes screenshots: tests/wayland/run-under-weston.sh runs it";
    EXPECT_EXIT(pictureCoversTheOutput(), ::testing::ExitedWithCode(0),
                "the picture covers the output\ndesktop restored\n$");
}

// The window manager's close (its close button, Alt+F4) of one of the
// program's windows; none of them offers a close button of its own. QWindow::close
// goes through the platform window, as a close from the window manager does.
void closeByWindowManager(QWidget* window) {
    require(window != nullptr && window->windowHandle() != nullptr, "the window to close is not on screen");
    window->windowHandle()->close();
}

struct CloseCase {
    const char* name;
    bool duringASession;
};

[[noreturn]] void closeOptionsWindow(const CloseCase& c) {
    RunningProgram running;
    Program& program = *running.program;
    WatchedDisplay& display = *running.display;
    UserScript script;

    script.then("the options window", [&] {
        if (c.duringASession) OptionsWindow::find().startASession();
        return true;
    });
    if (c.duringASession)
        script.then("a session running", [&] { return Screen::of(display).showing() && framesSoFar(program) >= 10; });
    script.then("the window manager's close", [&]() -> bool {
        say("closing the window");
        closeByWindowManager(topLevel("Form2"));
        fail("the program went on after its window was closed");
    });

    script.start();
    running.runtime->run();
}

TEST_F(ProgramEndToEnd, TheOptionsWindowClosedByTheWindowManagerEndsTheProgramAtOnce) {
    const CloseCase cases[] = {{"no session", false}, {"during a session", true}};
    for (const CloseCase& c : cases)
        EXPECT_EXIT(closeOptionsWindow(c), ::testing::ExitedWithCode(0), "closing the window\ndesktop restored\n$")
            << c.name;
}

// Ways out of a session other than a click on the screen: each ends the
// session as the click does, and the program goes on.
struct WayOut {
    const char* name;
    std::function<void(const Screen&)> take;
};

[[noreturn]] void leaveTheSession(const WayOut& way) {
    RunningProgram running;
    Program& program = *running.program;
    WatchedDisplay& display = *running.display;
    UserScript script;

    script.then("the options window", [&] {
        OptionsWindow::find().startASession();
        return true;
    });
    script.then("a session running", [&] {
        const Screen screen = Screen::of(display);
        if (!screen.showing() || framesSoFar(program) < 10) return false;
        way.take(screen);
        return true;
    });
    script.then("the desktop back", [&] {
        if (display.device().exclusiveWindow() != nullptr) return false;
        require(!program.form1()->window().exists(), "the animation window is still loaded");
        require(!program.form1()->state().bRunning, "the session's loop is still running");
        require(!anyFullScreenWindowVisible(), "a full-screen window is still on screen");
        OptionsWindow::find().requireUsable(kRows);
        return true;
    });
    // Without a window manager nobody else gives it back. On Wayland only the
    // compositor moves the keyboard between windows, so there it is its call.
    script.then("the keyboard with the options window", [&] {
        return QGuiApplication::platformName() == "wayland" ||
               QApplication::activeWindow() == OptionsWindow::find().window;
    });
    script.then("Exit", [&]() -> bool {
        say("session over");
        QTest::mouseClick(OptionsWindow::find().exit, Qt::LeftButton);
        fail("the program went on after Exit");
    });

    script.start();
    running.runtime->run();
}

TEST_F(ProgramEndToEnd, EscapeOrTheWindowManagersCloseOfTheAnimationWindowEndsTheSessionAsAClickDoes) {
    const WayOut ways[] = {
        {"Escape", [](const Screen& s) { QTest::keyClick(s.fullScreen->windowHandle(), Qt::Key_Escape); }},
        {"the window manager's close", [](const Screen& s) { closeByWindowManager(s.fullScreen); }},
    };
    for (const WayOut& way : ways)
        EXPECT_EXIT(leaveTheSession(way), ::testing::ExitedWithCode(0), "session over\ndesktop restored\n$")
            << way.name;
}

} // namespace
} // namespace ripple
