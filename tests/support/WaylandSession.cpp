#include "tests/support/WaylandSession.h"

#include "tests/support/PollUntil.h"
#include "tests/support/ProcessGroup.h"
#include "tests/support/UnprivilegedUser.h"

#include <csignal>
#include <deque>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace ripple::test {

namespace fs = std::filesystem;

namespace {

// A folder of the session's user: mode 0700 where the compositor wants it
// (the runtime folder), and owned by that user.
fs::path userFolder(const fs::path& path) {
    fs::create_directory(path);
    fs::permissions(path, fs::perms::owner_all);
    if (const std::optional<UserIds> user = unprivilegedUser()) {
        if (::chown(path.c_str(), user->uid, user->gid) != 0) throw std::runtime_error("cannot chown " + path.string());
    }
    return path;
}

} // namespace

WaylandSession::WaylandSession() {
    // The user enters the temporary folder to reach its own folders in it.
    openToEveryone(folder_.path());
    runtime_ = userFolder(folder_.path() / "runtime");
    home_ = userFolder(folder_.path() / "home");
    openToEveryone(home_); // the test's pictures there are read by others too: the program's user may differ
}

WaylandSession::~WaylandSession() {
    if (group_ > 0) ::kill(-group_, SIGKILL);
    // Each server too, in case one never joined: reaping it must not hang.
    for (const pid_t server : servers_) {
        ::kill(server, SIGKILL);
        waitForChild(server);
    }
    // The servers' own children (a compositor's clients) are not ours to
    // reap: they are gone once the group has no process left, which a killed
    // process reaches a moment after the signal.
    if (group_ > 0) pollUntil([this] { return processesInGroup(group_) == 0; });
}

std::vector<std::string> WaylandSession::environment(const EnvironmentChanges& changes) const {
    EnvironmentChanges all{{"HOME", home_.string()},
                           {"XDG_RUNTIME_DIR", runtime_.string()},
                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.path() / "no-bus").string()},
                           {"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"WAYLAND_SOCKET", std::nullopt},
                           {"SWAYSOCK", std::nullopt},
                           {"QT_QPA_PLATFORM", std::nullopt},
                           {"XDG_CONFIG_HOME", std::nullopt},
                           {"XDG_CACHE_HOME", std::nullopt}};
    for (const auto& [name, value] : changes) all[name] = value;
    return environmentWith(all);
}

std::vector<std::string> WaylandSession::clientEnvironment(const EnvironmentChanges& changes) const {
    EnvironmentChanges all = clients_;
    for (const auto& [name, value] : changes) all[name] = value;
    return environment(all);
}

ChildOptions WaylandSession::options(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) const {
    ChildOptions options;
    options.arguments = arguments;
    options.environment = environment;
    options.workingDirectory = home_;
    options.unprivileged = true;
    options.processGroup = group_;
    return options;
}

pid_t WaylandSession::startServer(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                                  const fs::path& log, std::optional<std::pair<int, int>> passed) {
    const int logEnd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logEnd < 0) return -1;
    ChildOptions server = options(arguments, environment(changes));
    server.output = logEnd;
    server.passed = passed;
    const pid_t pid = startChild(server);
    ::close(logEnd);
    if (pid <= 0) return -1;
    servers_.push_back(pid);
    if (group_ == 0) group_ = pid;
    return pid;
}

std::unique_ptr<ChildProcess> WaylandSession::start(const std::vector<std::string>& arguments,
                                                    const EnvironmentChanges& changes, Reading reading) {
    return std::make_unique<ChildProcess>(options(arguments, clientEnvironment(changes)), reading);
}

Finished WaylandSession::run(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
    ChildProcess child(options(arguments, clientEnvironment(changes)), Reading::OutputAndError);
    const int status = child.wait();
    return {exitStatusOf(status), child.output(), child.error()};
}

std::string WaylandSession::tail(const fs::path& log) {
    constexpr std::size_t kLines = 30;
    std::ifstream file(log);
    std::deque<std::string> last;
    for (std::string line; std::getline(file, line);) {
        last.push_back(line);
        if (last.size() > kLines) last.pop_front();
    }
    std::string text;
    for (const std::string& line : last) text += line + "\n";
    return text;
}

bool WaylandSession::ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    // "pid (name) state ...": the name may hold anything, the state follows its last parenthesis.
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.compare(close, 3, ") Z") == 0;
}

std::string missingProgram(const std::vector<std::pair<std::string, std::string>>& programs) {
    for (const auto& [program, package] : programs)
        if (!programFile(program))
            return program + " is not installed: the tests need the Debian package " + package + " (./dev installs it)";
    return "";
}

} // namespace ripple::test
