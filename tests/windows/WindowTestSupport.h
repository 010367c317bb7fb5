#pragma once

// What the window tests share: the program's window designs, windows made
// from them, and ways to put events in the queue the way the platform does.

#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/QtWindow.h"
#include "tests/support/WindowDesigns.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace ripple::qt::test {

using ripple::test::animationLikeDesign;
using ripple::test::optionsLikeDesign;

inline std::shared_ptr<QtWindow> makeWindow(WindowDesign design, WindowEvents events) {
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
