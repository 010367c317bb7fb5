#pragma once

// ripple-render started as a child process the test watches: its standard
// error read as it comes (through a pipe, or a pseudo-terminal so that the
// program sees a person watching), signals sent to it, its end awaited.
// Every wait is bounded by a generous guard, after which the child is
// killed and the wait fails, so a hung child fails a test instead of
// hanging it.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace ripple::test {

struct ChildSetup {
    bool terminal = false;                  // standard error is a pseudo-terminal
    std::optional<long long> fileSizeLimit; // bytes, as ulimit -f sets it
    std::optional<long long> memoryLimit;   // bytes of address space, as ulimit -v sets it
    bool unprivileged = false;              // run as nobody when the test runs as root
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads standard error until it holds text; false when the child ended
    // (or the guard ran out) first.
    bool waitForError(std::string_view text);
    void signal(int signal) const;
    // Reads standard error to its end and waits for the child: its wait status.
    int wait();

    const std::string& error() const { return error_; }

private:
    bool readSome(); // false at the end of the output or when the guard runs out

    pid_t pid_ = -1;
    int output_ = -1; // the reading end of the child's standard error
    std::string error_;
    std::optional<int> status_;
};

} // namespace ripple::test
