// The label, the list box and the buttons as the program sees them.

#include "WindowTestSupport.h"

#include "platform/Failure.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace ripple::qt {
namespace {

// Loads a window of the options-like design and records button clicks by name, in the order they
// ran. Tests that need focus or input show the window themselves.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowEvents events;
        events.controlClick["Command1"] = [this] { clicked.push_back("Command1"); };
        events.controlClick["Command2"] = [this] { clicked.push_back("Command2"); };
        window = test::makeWindow(test::optionsLikeDesign(), std::move(events));
        window->load();
    }
    // The cast gives null for a control of another class, so a test can assert on the type before
    // using the control.
    template <class T>
    T* control(const char* name) {
        return qobject_cast<T*>(window->widget()->control(name));
    }

    // Declared before the window, so it is built first and destroyed only after the fixture has
    // let go of the window.
    QtRuntime runtime{nullptr};
    std::shared_ptr<QtWindow> window;
    std::vector<std::string> clicked;
};

TEST_F(ControlsTest, LabelTextReplacesTheWholeTextAndACarriageReturnStartsALine) {
    auto* label = control<QLabel>("Label1");
    ASSERT_NE(label, nullptr);
    window->setLabelText("Label1", "first text");
    // A lone carriage return and a CR LF pair each make one line break, so "two\r\nthree" gives
    // one newline while "three\r\rfive" gives two and an empty line between. The tags must come
    // through as plain characters.
    window->setLabelText("Label1", "one\rtwo\r\nthree\r\rfive <b>not bold</b>");
    EXPECT_EQ(label->text(), QStringLiteral("one\ntwo\nthree\n\nfive <b>not bold</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->wordWrap()) << "a line wider than the label wraps inside it";
    EXPECT_EQ(label->geometry(), QRect(4, 4, 305, 77)) << "the label keeps its designed size";
    EXPECT_FALSE(label->autoFillBackground());
}

TEST_F(ControlsTest, ListIndexIsMinusOneUntilARowIsSelected) {
    auto* list = control<QListWidget>("List1");
    ASSERT_NE(list, nullptr);
    for (const char* row : {"640 x 480", "800 x 600", "720 x 576"}) window->addListRow("List1", row);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("800 x 600"));
    EXPECT_EQ(window->listIndex("List1"), -1);

    window->show();
    // The condition never holds, so this pumps to its limit and gives the shown list time to take
    // the focus.
    test::pumpUntil(
        runtime, [] { return false; }, 3);
    EXPECT_EQ(window->listIndex("List1"), -1) << "a list with the focus still has no row selected";

    // visualItemRect answers in viewport coordinates, so the click is posted to the viewport and
    // not to the list itself.
    const QPoint third = list->visualItemRect(list->item(2)).center();
    test::postLeftClick(list->viewport(), third);
    runtime.pumpEvents();
    EXPECT_EQ(window->listIndex("List1"), 2);

    list->setCurrentRow(0);
    EXPECT_EQ(window->listIndex("List1"), 0) << "one row at a time";
    EXPECT_EQ(list->selectedItems().size(), 1);

    // Clearing the selection leaves row 0 the current row in Qt, so the index has to come from the
    // selection and not from the current row.
    list->clearSelection();
    EXPECT_EQ(window->listIndex("List1"), -1);
}

TEST_F(ControlsTest, TheFirstFocusableControlHasTheFocusAndTabFollowsTheControls) {
    window->show();
    // focusWidget is the window's own record of its focused child, so the check does not depend on
    // the window being active on the desktop.
    EXPECT_EQ(window->widget()->focusWidget(), control<QWidget>("List1"));
    EXPECT_EQ(control<QWidget>("Label1")->focusPolicy(), Qt::NoFocus);

    std::vector<QString> tabOrder;
    QWidget* w = control<QWidget>("List1");
    // The focus chain is a ring that also passes through widgets Tab skips. Walking it once from
    // List1 back to List1 and keeping those with Tab focus gives the order a user would meet.
    do {
        if (w->focusPolicy() & Qt::TabFocus) tabOrder.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != control<QWidget>("List1"));
    EXPECT_EQ(tabOrder, (std::vector<QString>{"List1", "Command1", "Command2"}));
}

TEST_F(ControlsTest, ButtonsRunTheirClickHandlersFromThePump) {
    window->show();
    QWidget* exit = control<QWidget>("Command2");
    test::postLeftClick(exit, exit->rect().center());
    // Posting only queues the mouse events; the handler needs the pump to run.
    EXPECT_TRUE(clicked.empty()) << "nothing runs before the pump";
    runtime.pumpEvents();
    EXPECT_EQ(clicked, std::vector<std::string>{"Command2"});
}

TEST_F(ControlsTest, NeitherEnterNorEscapePressesAButton) {
    for (const char* name : {"Command1", "Command2"}) {
        auto* button = control<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        // A focused QPushButton takes Enter as a press when it is auto-default or default, so both
        // must be off.
        EXPECT_FALSE(button->autoDefault()) << name;
        EXPECT_FALSE(button->isDefault()) << name;
    }
    window->show();
    control<QWidget>("Command1")->setFocus();
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Each key goes to the focused button and to the window, since either could act on it:
        // three keys, two targets, a press and a release make twelve events.
        for (QWidget* target : {control<QWidget>("Command1"), static_cast<QWidget*>(window->widget())}) {
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        }
    }
    runtime.pumpEvents();
    EXPECT_TRUE(clicked.empty());
}

// Label9 does not exist, while the other three names exist but are the wrong kind for the call.
// Both mistakes must raise Failure rather than pass silently.
TEST_F(ControlsTest, AControlThatIsNotThereOrOfAnotherKindFails) {
    EXPECT_THROW(window->setLabelText("Label9", "x"), Failure);
    EXPECT_THROW(window->setLabelText("List1", "x"), Failure);
    EXPECT_THROW(window->addListRow("Label1", "x"), Failure);
    EXPECT_THROW(window->listIndex("Command1"), Failure);
}

// One row of the style table: every flag in present must be set on the window and every flag in
// absent must be clear.
struct StyleCase {
    const char* name;
    BorderStyle border;
    bool controlBox;
    Qt::WindowFlags present;
    Qt::WindowFlags absent;
};

TEST(WindowStyleTest, FlagsFollowTheBorderAndTheControlBox) {
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // Without a control box the title stays but all four button hints must be gone. The borderless
    // row turns the control box on and still expects a frameless window; its empty absent set
    // leaves the other flags unchecked.
    const StyleCase cases[] = {
        {"fixed, no control box", BorderStyle::FixedSingle, false, Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         buttons | Qt::FramelessWindowHint},
        {"fixed with control box", BorderStyle::FixedSingle, true,
         Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint, Qt::FramelessWindowHint},
        {"no border", BorderStyle::None, true, Qt::FramelessWindowHint, {}},
    };
    for (const StyleCase& c : cases) {
        WindowDesign design = test::optionsLikeDesign();
        design.border = c.border;
        design.controlBox = c.controlBox;
        design.caption = "Ripple Options";
        QtWindow window(design, {});
        window.load();
        const Qt::WindowFlags flags = window.widget()->windowFlags();
        // Comparing with the whole mask demands every flag in it; a plain non-zero test would pass
        // with just one of them set.
        EXPECT_EQ(flags & c.present, c.present) << c.name;
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags{}) << c.name;
        EXPECT_TRUE(window.widget()->isWindow()) << c.name;
        EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Ripple Options")) << c.name;
    }
}

} // namespace
} // namespace ripple::qt
