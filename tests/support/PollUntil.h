#pragma once

// For what no event announces (a compositor's socket that starts to answer,
// a window that gets mapped): the condition asked again every few
// milliseconds until it holds, within a generous guard.

#include <functional>

namespace ripple::test {

// True as soon as condition holds; false when the guard ran out first.
bool pollUntil(const std::function<bool()>& condition);

} // namespace ripple::test
