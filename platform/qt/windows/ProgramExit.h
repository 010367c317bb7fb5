#pragma once

// The two ways the program ends from wherever it stands: normally (exit
// status 0) or because a failure left a handler (one line on stderr, exit
// status 1). Both give the desktop back and take every window down first.
//
// They end the process on the spot with std::_Exit: they are called deep
// inside Qt's event dispatch and inside the program's own loops, which must
// neither be unwound nor see a live QApplication destroyed under them.

#include "platform/EmulatedDisplay.h"

#include <memory>
#include <string_view>

namespace ripple::qt {

// The display whose desktop the end of the program restores; none by default.
void setDisplayToRestore(std::weak_ptr<EmulatedDisplay> display);

// Restores the desktop, hides every window, flushes output, ends with status.
[[noreturn]] void exitProgram(int status) noexcept;

// Writes "ripple: <message>" as one line on stderr, then exitProgram(1).
[[noreturn]] void failProgram(std::string_view message) noexcept;

} // namespace ripple::qt
