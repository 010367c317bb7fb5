/*
 * Gives the options window a callback that runs a whole animation session before it returns.
 */
#include "app/Program.h"

#include <utility>

namespace ripple {

Program::Program(std::shared_ptr<Runtime> runtime)
    : runtime_(std::move(runtime)),
      form2_(runtime_, [this](std::int32_t& width, std::int32_t& height, std::int32_t& depth) {
          // Later sessions reuse this form, so its frame-rate count carries on.
          if (!form1_) form1_ = std::make_unique<Form1>(runtime_);
          form1_->Init(width, height, depth);
      }) {}

void Program::start() {
    form2_.window().load();
    form2_.window().show();
}

} // namespace ripple
