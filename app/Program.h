#pragma once

// The program's two windows wired together: the options window starts
// sessions on the animation window, whose state is made on first use and
// kept until the program ends.

#include "animation/Form1.h"
#include "chooser/Form2.h"
#include "platform/Runtime.h"

#include <memory>

namespace ripple {

class Program {
public:
    explicit Program(std::shared_ptr<Runtime> runtime);

    // Creates the options window, runs its load handler, then shows it. A
    // failure in the load handler ends the program before anything is shown.
    void start();

    // Null until the first "GO!".
    Form1* form1() { return form1_.get(); }

private:
    std::shared_ptr<Runtime> runtime_;
    std::unique_ptr<Form1> form1_;
    Form2 form2_;
};

} // namespace ripple
