#pragma once

// libwayland calls our listeners from C: an exception must not cross it. Each
// listener runs through run(), which keeps the first exception; the caller of
// the dispatch rethrows it once the dispatch is back in C++.

#include <exception>
#include <utility>

namespace ripple::wayland {

class CallbackFailure {
public:
    // Runs action unless an earlier listener failed; keeps what it throws.
    template <class Action>
    void run(Action&& action) noexcept {
        if (failure_) return;
        try {
            std::forward<Action>(action)();
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    // The kept exception thrown, and forgotten.
    void rethrow() {
        if (!failure_) return;
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        std::rethrow_exception(failure);
    }

private:
    std::exception_ptr failure_;
};

} // namespace ripple::wayland
