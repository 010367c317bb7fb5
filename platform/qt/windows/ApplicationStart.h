#pragma once

// The program's QApplication, made so that a machine without a usable display
// gets one plain line instead of Qt's abort, and a screen of too few colours
// one plain line instead of black windows and a warning for every paint.

#include <QApplication>

#include <memory>

namespace ripple::qt {

// Makes the QApplication. When Qt cannot set up its window system (no
// display named, or the named one does not answer), writes one line to stderr
// naming DISPLAY and WAYLAND_DISPLAY and ends the process with status 1.
// When the screen has fewer than 16 bits per pixel, writes one line saying so
// (and nothing Qt said) and ends the process with status 1.
// argc must outlive the application, as Qt requires.
std::unique_ptr<QApplication> openApplication(int& argc, char** argv);

} // namespace ripple::qt
