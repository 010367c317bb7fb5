#include "UserScript.h"

#include <cstdio>
#include <cstdlib>

namespace ripple::e2e {

namespace {
// Far more passes than any step needs on the unpaced display, also when a
// compositor of a loaded machine is slow to answer (a pass that waits for
// nothing takes microseconds); only a step that will never be ready gets here.
constexpr long kMaxPassesPerStep = 5'000'000;
} // namespace

void fail(const std::string& what) {
    std::fprintf(stderr, "e2e: %s\n", what.c_str());
    std::fflush(nullptr);
    std::_Exit(2);
}

void say(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

void UserScript::start() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { pass(); });
    timer_.start();
}

void UserScript::soon(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

void UserScript::pass() {
    // A step's own action may pump (the mouse helpers do); it is not asked again meanwhile.
    if (inPass_) return;
    if (current_ == steps_.size()) fail("the script ran out of steps and the program is still running");
    inPass_ = true;
    const Named& step = steps_[current_];
    if (step.step()) {
        ++current_;
        passesInStep_ = 0;
    } else if (++passesInStep_ > kMaxPassesPerStep) {
        fail("never got to: " + step.name);
    }
    inPass_ = false;
}

} // namespace ripple::e2e
