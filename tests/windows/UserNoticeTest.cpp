// What the runtime tells the user comes up in a box from the idle loop: never
// while a handler runs, over the program's window, not modal, one at a time.

#include "WindowTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace ripple::qt {
namespace {

std::vector<QMessageBox*> boxesOnScreen() {
    std::vector<QMessageBox*> boxes;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) boxes.push_back(box);
    return boxes;
}

class UserNoticeTest : public ::testing::Test {
protected:
    // The options window on screen; GO! runs go.
    std::shared_ptr<QtWindow> optionsWindow(std::function<void()> go) {
        WindowEvents events;
        events.controlClick["Command1"] = std::move(go);
        auto w = test::makeWindow(test::optionsLikeDesign(), std::move(events));
        w->show();
        return w;
    }
    // Queues a press of GO!, as the platform delivers one.
    static void pressGo(QtWindow& window) {
        auto* go = qobject_cast<QPushButton*>(window.widget()->control("Command1"));
        ASSERT_NE(go, nullptr);
        QMetaObject::invokeMethod(go, &QAbstractButton::click, Qt::QueuedConnection);
    }

    QtRuntime runtime{nullptr};
};

TEST_F(UserNoticeTest, TheBoxComesUpOverTheOptionsWindowOnlyOnceTheHandlerHasReturned) {
    const QString text = "The animation could not start: /opt/ripple/backdrop.bmp: file is truncated";
    std::vector<std::size_t> boxesInsideTheHandler;
    std::vector<bool> modalInsideTheHandler;
    auto options = optionsWindow([&] {
        runtime.tellUser(text.toStdString());
        // The call has returned and nothing is up, not even once the handler
        // pumps as a session's loop does.
        boxesInsideTheHandler.push_back(boxesOnScreen().size());
        modalInsideTheHandler.push_back(QApplication::activeModalWidget() != nullptr);
        runtime.pumpEvents();
        boxesInsideTheHandler.push_back(boxesOnScreen().size());
        modalInsideTheHandler.push_back(QApplication::activeModalWidget() != nullptr);
    });
    pressGo(*options);
    runtime.pumpEvents();

    EXPECT_EQ(boxesInsideTheHandler, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(modalInsideTheHandler, (std::vector<bool>{false, false}));
    // Up as soon as the pass that ran the handler is over; had the box been
    // run rather than shown, that pass would not have come back while it is up.
    const std::vector<QMessageBox*> boxes = boxesOnScreen();
    ASSERT_EQ(boxes.size(), 1u);
    QMessageBox* box = boxes.front();
    EXPECT_EQ(runtime.userNotice(), box);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->windowTitle(), "Ripple");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->parentWidget(), options->widget());
    EXPECT_TRUE(options->widget()->frameGeometry().contains(box->frameGeometry().center()));
    // Not modal: the options window takes input while the box is up.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(options->widget()->isEnabled());
}

TEST_F(UserNoticeTest, ALaterMessageReplacesTheTextOfTheBoxAndAClosedBoxMakesWayForANewOne) {
    auto options = optionsWindow({});
    runtime.tellUser("first");
    runtime.tellUser("second");
    runtime.pumpEvents();
    ASSERT_EQ(boxesOnScreen().size(), 1u);
    QMessageBox* box = runtime.userNotice();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "second");

    runtime.tellUser("third");
    EXPECT_EQ(box->text(), "second"); // not before the pump
    runtime.pumpEvents();
    ASSERT_EQ(boxesOnScreen(), std::vector<QMessageBox*>{box});
    EXPECT_EQ(box->text(), "third");

    box->button(QMessageBox::Ok)->click();
    runtime.pumpEvents();
    EXPECT_TRUE(boxesOnScreen().empty());
    EXPECT_EQ(runtime.userNotice(), nullptr);

    runtime.tellUser("fourth");
    runtime.pumpEvents();
    ASSERT_EQ(boxesOnScreen().size(), 1u);
    EXPECT_EQ(boxesOnScreen().front()->text(), "fourth");
    EXPECT_EQ(boxesOnScreen().front()->parentWidget(), options->widget());
}

TEST_F(UserNoticeTest, AnyEventLoopShowsItAndNeverOverTheFullScreenWindow) {
    // A session's window still full screen is no place for the box; with no
    // other window of the program on screen it stands alone.
    WindowDesign design = test::animationLikeDesign();
    auto screen = test::makeWindow(design, {});
    screen->show();
    screen->widget()->showFullScreen();
    runtime.tellUser("alone");
    QCoreApplication::processEvents();
    ASSERT_EQ(boxesOnScreen().size(), 1u);
    EXPECT_EQ(boxesOnScreen().front()->parentWidget(), nullptr);
    EXPECT_EQ(boxesOnScreen().front()->text(), "alone");
}

} // namespace
} // namespace ripple::qt
