#pragma once

// Maps the platform window handles that the program sees to the Qt widgets
// behind them. A handle is a number that is never reused, so a stale handle
// finds nothing instead of a destroyed widget.

#include "platform/DisplayTypes.h"

#include <QPointer>
#include <QWidget>

namespace ripple::qt {

// A new handle for widget.
WindowHandle registerWidget(QWidget* widget);
// The widget behind handle, or nullptr when it has been destroyed or forgotten.
QWidget* widgetFor(WindowHandle handle);
void forgetWidget(WindowHandle handle);

} // namespace ripple::qt
