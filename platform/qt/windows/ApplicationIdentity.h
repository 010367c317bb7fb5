#pragma once

// How the desktop knows the program: its name, its icon, and the desktop
// entry (ripple.desktop) that task switchers and Wayland compositors match
// its windows to.

namespace ripple::qt {

// Names the application "ripple", ties it to ripple.desktop and gives it the
// built-in icon at every size it carries, which all its windows then show.
// Needs a QGuiApplication.
void identifyApplication();

} // namespace ripple::qt
