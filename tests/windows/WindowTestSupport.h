#pragma once

// What the window tests share: a small form design, a runtime without a
// display, and ways to put events in the queue the way the platform does.

#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/QtWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace ripple::qt::test {

// A fixed-border window with a label, a list and two buttons, like the options window.
inline WindowSpec optionsLikeSpec() {
    WindowSpec design;
    design.name = "Options";
    design.caption = "Options";
    design.border = BorderStyle::FixedSingle;
    design.controlBox = false;
    design.minButton = false;
    design.maxButton = false;
    design.clientWidthTwips = 4680;
    design.clientHeightTwips = 3030;
    design.controls = {
        {"Label1", ControlKind::Label, {60, 60, 4575, 1155}, "", false},
        {"List1", ControlKind::ListBox, {60, 1260, 4575, 1230}, "", true},
        {"Command1", ControlKind::Button, {60, 2520, 2235, 495}, "GO!", true},
        {"Command2", ControlKind::Button, {2400, 2520, 2235, 495}, "Exit", true},
    };
    return design;
}

// A borderless window without controls, like the animation window.
inline WindowSpec animationLikeSpec() {
    WindowSpec design;
    design.name = "Animation";
    design.caption = "Animation";
    design.border = BorderStyle::None;
    design.positionTwips = std::pair<std::int32_t, std::int32_t>{2355, 1620};
    design.clientWidthTwips = 7065;
    design.clientHeightTwips = 5625;
    return design;
}

inline std::shared_ptr<QtWindow> makeWindow(WindowSpec design, WindowEvents events) {
    return std::make_shared<QtWindow>(std::move(design), std::move(events));
}

// Queues a press (and a release) of the left button at where, as the platform would.
inline void postLeftPress(QWidget* target, QPoint where) {
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, where, target->mapToGlobal(where),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}
inline void postLeftClick(QWidget* target, QPoint where) {
    postLeftPress(target, where);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, where, target->mapToGlobal(where),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Pumps until done() holds, at most passes times; whether it holds.
inline bool pumpUntil(Runtime& runtime, const std::function<bool()>& done, int passes = 50) {
    for (int i = 0; i < passes && !done(); ++i) runtime.pumpEvents();
    return done();
}

} // namespace ripple::qt::test
