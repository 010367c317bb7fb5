/*
 * Joins the two windows: a session started from the options window makes or reuses the animation
 * window, whose picture path comes from nextPicture() through a callback that holds `this`.
 */
#include "app/Program.h"

#include <utility>

namespace ripple {

Program::Program(std::shared_ptr<Runtime> runtime, std::optional<std::string> picture)
    : runtime_(std::move(runtime)), picture_(std::move(picture)),
      form2_(
          runtime_,
          [this](std::int32_t& width, std::int32_t& height, std::int32_t& depth) {
              if (!form1_) form1_ = std::make_unique<Form1>(runtime_, [this] { return nextPicture().path; });
              form1_->Init(width, height, depth);
          },
          [this](const std::string& path) { choosePicture(path); }) {}

void Program::choosePicture(std::string picture) { picture_ = std::move(picture); }

PictureChoice Program::nextPicture() {
    // The qualifier matters: unqualified, the name would find the member that sets the picture.
    return ripple::choosePicture(picture_, PictureEnvironment::ofThisProcess(runtime_->programDirectory()));
}

void Program::start() {
    form2_.window().load();
    form2_.window().show();
}

} // namespace ripple
