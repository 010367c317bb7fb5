// The options window as a user sees it, on a screen of 96 and of 144 dots
// per inch: where it opens, its size on the screen, its caption and title
// bar, where each control lies in it, and the order Tab takes the focus in.

#include "chooser/Form2.h"
#include "platform/qt/display/CreateEmulatedDisplay.h"
#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace ripple {
namespace {

// The offscreen platform's one screen at the given resolution, as a desktop
// set to it would report it.
void setScreenDpi(int dpi) {
    QPlatformNativeInterface* platform = QGuiApplication::platformNativeInterface();
    ASSERT_NE(platform, nullptr);
    // The platform's own function takes its native interface, the object
    // behind this one.
    using Configure = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    auto configure = reinterpret_cast<Configure>(platform->nativeResourceForIntegration("setConfiguration"));
    ASSERT_NE(configure, nullptr) << "the tests run on Qt's offscreen platform";
    const QJsonObject screen{{"name", ""},           {"x", 0},         {"y", 0},
                             {"width", 1920},        {"height", 1080}, {"logicalDpi", dpi},
                             {"logicalBaseDpi", 96}, {"dpr", 1.0}};
    configure(QJsonObject{{"screens", QJsonArray{screen}}}, platform);
    // The platform reports the change as an event; windows made after it is
    // delivered are made at the new resolution.
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), dpi / 96.0);
}

// What the screen shows of a rectangle given in the window's own units.
QRectF onScreen(const QWidget& w, QRect r) {
    const qreal ratio = w.devicePixelRatioF();
    return {r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio};
}

struct ScreenCase {
    int dpi;
    QSizeF client; // on the screen, in its pixels
    QRectF label, list, go, exit;
};

std::ostream& operator<<(std::ostream& os, const ScreenCase& c) { return os << c.dpi << " dpi"; }

class Form2OnQt : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        setScreenDpi(GetParam().dpi);
        if (HasFatalFailure()) return;
        form = std::make_unique<Form2>(runtime, [](std::int32_t&, std::int32_t&, std::int32_t&) {});
        form->window().load();
        form->window().show();
        window = qt::widgetFor(form->window().handle());
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        if (form) form->window().unload();
        form.reset();
        setScreenDpi(96);
    }

    template <typename Control>
    Control* control() const {
        return window->findChild<Control*>();
    }
    QPushButton* button(const char* caption) const {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(caption)) return b;
        return nullptr;
    }

    std::shared_ptr<qt::QtRuntime> runtime = std::make_shared<qt::QtRuntime>(qt::createEmulatedDisplay());
    std::unique_ptr<Form2> form;
    QWidget* window = nullptr;
};

TEST_P(Form2OnQt, OpensWhereThePlatformPutsNewWindowsAtItsDesignedSize) {
    const ScreenCase& c = GetParam();
    EXPECT_EQ(window->windowTitle(), "Ripple Options");
    EXPECT_EQ(onScreen(*window, window->rect()).size(), c.client);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a fixed border: the user cannot resize it";
    // The program does not place it: a plain window of its size opens at the same place.
    EXPECT_FALSE(window->testAttribute(Qt::WA_Moved));
    QWidget plain;
    plain.setFixedSize(window->size());
    plain.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), plain.pos());
}

TEST_P(Form2OnQt, HasATitleBarWithoutButtonsOrSystemMenu) {
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_P(Form2OnQt, TheWholeTextTheListAndTheButtonsLieWhereTheyWereDesigned) {
    const ScreenCase& c = GetParam();
    const auto* label = control<QLabel>();
    const auto* list = control<QListWidget>();
    const auto* go = button("GO!");
    const auto* exit = button("Exit");
    ASSERT_TRUE(label && list && go && exit);
    EXPECT_EQ(window->findChildren<QPushButton*>().size(), 2);
    // The about text, each of its lines starting a line of its own, and every
    // line on show: laid out as the label lays it out, no line reaches past
    // the label's width, nor its baseline past the label's height.
    EXPECT_EQ(label->text().split('\n'), QString::fromStdString(Form2::aboutText()).split('\r'));
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const int layout = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = metrics.boundingRect(room, layout, label->text());
    EXPECT_LE(needed.right(), room.right()) << "a line is wider than the label";
    EXPECT_LE(needed.bottom() - metrics.descent(), room.bottom())
        << "the text needs " << needed.height() << " pixels, the label has " << room.height();
    EXPECT_EQ(onScreen(*window, label->geometry()), c.label);
    EXPECT_EQ(onScreen(*window, list->geometry()), c.list);
    EXPECT_EQ(onScreen(*window, go->geometry()), c.go);
    EXPECT_EQ(onScreen(*window, exit->geometry()), c.exit);
}

TEST_P(Form2OnQt, TabGoesFromTheListToGoToExitAndRoundAgainPastTheText) {
    auto* list = control<QListWidget>();
    auto* go = button("GO!");
    auto* exit = button("Exit");
    ASSERT_TRUE(list && go && exit);
    EXPECT_EQ(QApplication::focusWidget(), list) << "the window opens with the focus on the list";
    for (QWidget* next : {static_cast<QWidget*>(go), static_cast<QWidget*>(exit), static_cast<QWidget*>(list)}) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Form2OnQt,
    ::testing::Values(
        ScreenCase{96, {312, 202}, {4, 4, 305, 77}, {4, 84, 305, 82}, {4, 168, 149, 33}, {160, 168, 149, 33}},
        ScreenCase{144,
                   {468, 303},
                   {6, 6, 457.5, 115.5},
                   {6, 126, 457.5, 123},
                   {6, 252, 223.5, 49.5},
                   {240, 252, 223.5, 49.5}}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) { return "At" + std::to_string(param.param.dpi) + "Dpi"; });

} // namespace
} // namespace ripple
