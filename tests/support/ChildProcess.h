#pragma once

// Programs that tests run as child processes, in plain C++. startChild is
// the one way a test starts one: its standard input from /dev/null, its
// output and errors into descriptors of the test's or into /dev/null, and
// what it runs within (limits, user, folder) set in the child before the
// program starts. ChildProcess is a child the test owns and reads as it
// goes: its standard output and errors, signals sent to it, its end awaited.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace ripple::test {

struct ChildOptions {
    std::vector<std::string> arguments;                    // the program first: a path, or a name looked up on PATH
    std::optional<std::vector<std::string>> environment;   // NAME=value; none: this process's
    std::optional<std::filesystem::path> workingDirectory; // none: this process's
    int output = -1;          // stdout, and stderr too unless error names its own; -1: /dev/null
    std::optional<int> error; // stderr on a descriptor of its own
    // A descriptor of the test's handed to the child under another number.
    std::optional<std::pair<int, int>> passed; // (the test's, the child's)
    std::optional<long long> fileSizeLimit;    // bytes, as ulimit -f sets it
    std::optional<long long> memoryLimit;      // bytes of address space, as ulimit -v sets it
    bool unprivileged = false;                 // as nobody, in no group, when the test runs as root
    // The process group it joins, so that a test can end it and all it
    // started at once: 0 for a new one that it leads. None: the test's.
    std::optional<pid_t> processGroup;
};

// The child's process id; -1, errno saying why, when it could not be
// started: its program not run included.
pid_t startChild(const ChildOptions& options);

// The file a program's name stands for, looked up as a shell does: a name
// with a slash as it is, any other in the folders of PATH; none when no
// such program is there.
std::optional<std::string> programFile(const std::string& name);

// Waits for the child to end; its exit status, or -1 when it did not exit
// by itself (a signal).
int waitForChild(pid_t child);

// The exit status a wait status holds; -1 when the child was ended by a
// signal.
int exitStatusOf(int waitStatus);

// Names of the environment, each with its new value or none (left out).
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// This process's environment with those changes: for ChildOptions::environment.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes);

// What of a ChildProcess's output the test reads as it comes.
enum class Reading {
    Error,           // stderr, through a pipe; stdout where the options send it
    ErrorOnTerminal, // stderr through a pseudo-terminal, so that the program sees a person watching
    OutputAndError,  // stdout and stderr, each through a pipe of its own (the options' output unused)
};

// Every wait is bounded by a generous guard, after which the child is
// killed and the wait fails, so that a hung child fails a test instead of
// hanging it. A child that cannot be started ends at once with status 127,
// as a shell reports it, and error() says why.
class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options, Reading reading = Reading::Error);
    ~ChildProcess(); // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads until that stream holds text; false when the child's output
    // ended (or the guard ran out) first.
    bool waitForOutput(std::string_view text);
    bool waitForError(std::string_view text);
    void signal(int signal) const;
    // Reads the output to its end and waits for the child: its wait status.
    int wait();

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    const std::string& error() const { return error_; }

private:
    struct Stream {
        int end = -1; // the test's end of the pipe or terminal; -1 once it has ended
        std::string* text;
    };

    bool readSome(); // false at the end of the output or when the guard runs out
    bool waitFor(const std::string& text, std::string_view what);
    void giveUp(const std::string& why);

    pid_t pid_ = -1;
    std::string output_;
    std::string error_;
    Stream streams_[2] = {{-1, &output_}, {-1, &error_}};
    std::optional<int> status_;
};

} // namespace ripple::test
