#pragma once

// The font the program carries inside itself, so that its text looks the
// same on every machine whatever fonts are installed there.

#include <QString>

namespace ripple::qt {

// The family name of the built-in font, registered with Qt on first use.
// Fails when the font cannot be loaded. Needs a QGuiApplication.
QString builtInFontFamily();

// Makes the built-in font, at the point size the window layouts were
// designed for, the font of every window and control.
void useBuiltInFontForWindows();

} // namespace ripple::qt
