#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ripple {

// The one failure type of the program. Platform operations and checked
// arithmetic raise it; a procedure with a failure path catches it, every other
// procedure lets it pass to its caller. The message is meant for a person.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// What pointer points to. A call made through no object fails like any other
// failed call, with what as its message; the message is only built then, so
// the per-frame path can use this too.
template <class Pointer>
auto& require(const Pointer& pointer, std::string_view what) {
    if (!pointer) throw Failure(std::string(what));
    return *pointer;
}

} // namespace ripple
