#include "tests/support/PollUntil.h"

#include <chrono>
#include <thread>

namespace ripple::test {

namespace {

// A guard against what never comes, not a pace: a loaded machine may take
// seconds for what an idle one does at once.
constexpr std::chrono::seconds kGuard{60};
constexpr std::chrono::milliseconds kBetweenAsks{10};

} // namespace

bool pollUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kBetweenAsks);
    }
    return true;
}

} // namespace ripple::test
