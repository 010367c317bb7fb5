#pragma once

// What a Wayland compositor of a test's own and its clients share: a
// temporary folder with the runtime folder (mode 0700) and the home of the
// session's user, that user (nobody when the test runs as root, for
// compositors that refuse root; the test's own otherwise), the environment
// every client sees, and one process group. The compositor leads the group
// and every process started here joins it, so that ending the session ends
// them all: none is left behind when the object goes.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ripple::test {

// A program that ran to its end.
struct Finished {
    int status = -1; // its exit status; -1 when a signal ended it
    std::string output;
    std::string error;
};

class WaylandSession {
public:
    WaylandSession();
    ~WaylandSession(); // kills the whole process group and reaps the servers
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    const std::filesystem::path& runtimeFolder() const { return runtime_; }
    // The user's home: the user may write here (screenshots, the program's
    // files), and reads what the test puts here.
    const std::filesystem::path& home() const { return home_; }
    pid_t processGroup() const { return group_; }

    // The environment of the session's clients: the runtime folder, the
    // home, a session bus address with nothing behind it (so that nothing
    // autolaunches a bus), no X display and no Qt platform of the test's;
    // with those changes on top.
    std::vector<std::string> environment(const EnvironmentChanges& changes = {}) const;
    // What the clients see besides, once the compositor runs: its
    // WAYLAND_DISPLAY and the like. The servers do not.
    void setClientEnvironment(const EnvironmentChanges& changes) { clients_ = changes; }

    // A server of the session (the first leads the group), its output and
    // errors appended to log; passed as ChildOptions takes it. Its process
    // id; -1 when it could not be started.
    pid_t startServer(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                      const std::filesystem::path& log, std::optional<std::pair<int, int>> passed = std::nullopt);

    // A client of the session, as its user, in its group: the test's to
    // read, signal and wait on.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                        const EnvironmentChanges& changes = {}, Reading reading = Reading::Error);
    Finished run(const std::vector<std::string>& arguments, const EnvironmentChanges& changes = {});

    // The last lines of a log, to say why a server did not start.
    static std::string tail(const std::filesystem::path& log);
    // True when the process has ended, reaped or not.
    static bool ended(pid_t pid);

private:
    ChildOptions options(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) const;
    std::vector<std::string> clientEnvironment(const EnvironmentChanges& changes) const;

    TempDir folder_;
    std::filesystem::path runtime_;
    std::filesystem::path home_;
    EnvironmentChanges clients_;
    pid_t group_ = 0; // 0 until the first server leads one
    std::vector<pid_t> servers_;
};

// Empty when every program is on PATH; otherwise a line naming the first
// one missing and the Debian package that holds it. programs: (program,
// package) pairs.
std::string missingProgram(const std::vector<std::pair<std::string, std::string>>& programs);

} // namespace ripple::test
