#pragma once

// The designs the window tests build: the program's own two windows, so that
// the window layer is tested on what it is there to show.

#include "animation/Form1.h"
#include "chooser/Form2.h"
#include "platform/Runtime.h"

namespace ripple::test {

// A fixed-border window with a label, a list and two buttons: the options window.
inline WindowDesign optionsLikeDesign() { return Form2::layout(); }

// A borderless window without controls: the animation window.
inline WindowDesign animationLikeDesign() { return Form1::layout(); }

} // namespace ripple::test
