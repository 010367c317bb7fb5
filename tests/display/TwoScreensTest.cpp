// The display on a desktop of two monitors side by side (Qt's offscreen
// platform, told of two screens): the session takes the monitor of the
// window it was started from, and follows the window to another monitor and
// the monitor's geometry when it changes.

#include "DisplayTestSupport.h"
#include "tests/support/QtTestApplication.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QWindow>

namespace ripple::qt::test {
namespace {

// Primary on the left, a larger one on its right.
constexpr char kScreens[] = R"({"screens": [
    {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600},
    {"name": "right", "x": 800, "y": 0, "width": 1024, "height": 768}
]})";

// The application is made with two screens before any test makes it.
class TwoScreensEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(config_.open());
        config_.write(kScreens);
        config_.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config_.fileName().toLocal8Bit());
        application_ = std::make_unique<ripple::test::QtTestApplication>("display_screens_tests");
    }
    void TearDown() override { application_.reset(); }

private:
    QTemporaryFile config_;
    std::unique_ptr<ripple::test::QtTestApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TwoScreensEnvironment);

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    return nullptr;
}

class TwoScreens : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        left = screenNamed("left");
        right = screenNamed("right");
        ASSERT_TRUE(left != nullptr && right != nullptr);
        options = std::make_unique<QWidget>();
        options->setWindowTitle("options");
    }
    void TearDown() override {
        DisplayTest::TearDown();
        options.reset();
    }

    // The window the session is started from, shown and active on screen.
    void showOptionsOn(const QScreen* screen) {
        options->setGeometry(QRect(screen->geometry().center() - QPoint(150, 100), QSize(300, 200)));
        options->show();
        options->activateWindow();
        QCoreApplication::processEvents();
    }
    RasterPresenter* presenter() const { return window->findChild<RasterPresenter*>(); }

    QScreen* left = nullptr;
    QScreen* right = nullptr;
    std::unique_ptr<QWidget> options;
};

TEST_F(TwoScreens, TheSessionTakesTheMonitorOfTheWindowItWasStartedFrom) {
    for (QScreen* screen : {right, left}) {
        SCOPED_TRACE(screen->name().toStdString());
        showOptionsOn(screen);
        window->setGeometry(100, 120, 471, 375); // on the left, as the window was made
        takeScreen(320, 240, 8);
        makeChain();
        EXPECT_EQ(window->screen(), screen);
        EXPECT_EQ(window->geometry(), screen->geometry());
        // The picture fills that monitor.
        fill(dynamic_cast<MemorySurface&>(*back), kPaletteWhite);
        primary->Flip(nullptr, DDFLIP_WAIT);
        presenter()->grab();
        EXPECT_EQ(presenter()->picture().size(), screen->geometry().size());
        primary.reset();
        back.reset();
        dd->RestoreDisplayMode();
        dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    }
}

TEST_F(TwoScreens, AWindowAcrossBothMonitorsBelongsToTheOneUnderItsMiddle) {
    options->setGeometry(700, 100, 300, 200); // more on the right
    options->show();
    takeScreen();
    EXPECT_EQ(window->screen(), right);
    EXPECT_EQ(window->geometry(), right->geometry());
}

// The picture as it is painted next.
QSize paintedSize(RasterPresenter& p) {
    p.grab();
    return p.picture().size();
}

TEST_F(TwoScreens, TheSessionFollowsItsWindowToAnotherMonitorPictureAndAll) {
    showOptionsOn(left);
    takeScreen(320, 240, 8);
    makeChain();
    primary->Flip(nullptr, DDFLIP_WAIT);
    ASSERT_EQ(paintedSize(*presenter()), left->geometry().size());
    // As the window manager moves it, or as Qt does when its monitor goes.
    window->windowHandle()->setScreen(right);
    EXPECT_EQ(window->geometry(), right->geometry());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(presenter()->geometry(), window->rect());
    EXPECT_EQ(paintedSize(*presenter()), right->geometry().size());
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

TEST_F(TwoScreens, AChangeOfTheMonitorsGeometryCoversItAgain) {
    showOptionsOn(right);
    takeScreen();
    // What a new resolution leaves behind: a window the size of the old one.
    window->setGeometry(QRect(right->geometry().topLeft(), QSize(640, 480)));
    emit right->geometryChanged(right->geometry());
    EXPECT_EQ(window->geometry(), right->geometry());
    EXPECT_EQ(presenter()->geometry(), window->rect());
}

TEST_F(TwoScreens, AnInactiveSessionStaysOutOfTheWayWhenItsScreenChanges) {
    showOptionsOn(right);
    takeScreen();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    ASSERT_TRUE(window->isMinimized());
    emit right->geometryChanged(right->geometry());
    window->windowHandle()->setScreen(left);
    EXPECT_TRUE(window->isMinimized());
    // Back on the screen it moved to.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(window->geometry(), left->geometry());
}

TEST_F(TwoScreens, GivingTheDesktopBackIsNotTakenForAMove) {
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "shown before" : "hidden before");
        showOptionsOn(right);
        window->setGeometry(100, 120, 471, 375); // on the left
        window->setVisible(shownBefore);
        const QRect before = window->geometry();
        takeScreen();
        dd->RestoreDisplayMode();
        EXPECT_EQ(window->geometry(), before);
        EXPECT_EQ(window->isVisible(), shownBefore);
        EXPECT_EQ(window->screen(), left);
        dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    }
}

} // namespace
} // namespace ripple::qt::test
