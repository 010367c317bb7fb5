#pragma once

// The program's two windows wired together: the options window starts
// sessions on the animation window, whose state is made on first use and
// kept until the program ends.

#include "animation/Form1.h"
#include "animation/PictureChoice.h"
#include "chooser/Form2.h"
#include "platform/Runtime.h"

#include <memory>
#include <optional>
#include <string>

namespace ripple {

class Program {
public:
    // Sessions show `picture` when one is given, otherwise the user's own
    // picture or the packaged one (animation/PictureChoice.h), looked for
    // again at every session start.
    explicit Program(std::shared_ptr<Runtime> runtime, std::optional<std::string> picture = std::nullopt);

    // Creates the options window, runs its load handler, then shows it. A
    // failure in the load handler ends the program before anything is shown.
    void start();

    // Makes `picture` this run's picture, from the next session on; a picture
    // file dropped on the options window comes here.
    void choosePicture(std::string picture);
    // The picture the next session shows, and the paths looked at to find it.
    PictureChoice nextPicture();

    // Null until the first "GO!".
    Form1* form1() { return form1_.get(); }

private:
    std::shared_ptr<Runtime> runtime_;
    std::optional<std::string> picture_;
    std::unique_ptr<Form1> form1_;
    Form2 form2_;
};

} // namespace ripple
