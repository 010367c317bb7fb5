#pragma once

#include <stdexcept>
#include <string>

namespace ripple {

// The one failure type of the program. Platform operations and checked
// arithmetic raise it; a procedure with a failure path catches it, every other
// procedure lets it pass to its caller. The message is meant for a person.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

} // namespace ripple
