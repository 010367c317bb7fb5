#pragma once

// Starting a program as a child process for a test, in plain C++: the
// program looked up on PATH, its standard input from /dev/null, and its
// output and errors into a descriptor of the test's or into /dev/null.

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ripple::test {

struct ChildOptions {
    std::vector<std::string> arguments;                  // the program's name first
    std::optional<std::vector<std::string>> environment; // NAME=value; none: this process's
    int output = -1;                                     // stdout and stderr; -1: /dev/null
    // A descriptor of the test's handed to the child under another number.
    std::optional<std::pair<int, int>> passed; // (the test's, the child's)
};

// The child's process id; -1 when it could not be started.
pid_t startChild(const ChildOptions& options);

// Waits for the child to end; its exit status, or -1 when it did not exit
// by itself (a signal).
int waitForChild(pid_t child);

} // namespace ripple::test
