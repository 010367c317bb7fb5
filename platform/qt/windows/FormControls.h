#pragma once

// The controls of a form window as Qt widgets: a label, a list box, a button.

#include "platform/Runtime.h"
#include "platform/qt/windows/Twips.h"

#include <QString>
#include <QWidget>

#include <string_view>

namespace ripple::qt {

// A new control on parent, its designed place in twips converted at dpi, named
// after the control (objectName).
QWidget* buildControl(const ControlDesign& design, QWidget* parent, LogicalDpi dpi);

// A label's text as Qt shows it: a carriage return alone, or followed by a
// line feed, starts a new line.
QString labelText(std::string_view text);

} // namespace ripple::qt
