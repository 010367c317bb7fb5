/*
 * Starts programs with fork and execve and, for a ChildProcess, collects what they write.
 * startChild prepares everything that needs memory before the fork, then learns through a
 * close-on-exec pipe whether the program really started. ChildProcess makes the pipes or terminal,
 * hands their far ends to startChild, and gathers output in readSome, on which waitFor and wait
 * are built. Its status_ is set once the child has been reaped or could not be started, and from
 * then on no signal is sent to its process id.
 */
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ripple::test {

namespace {

// Bounds each poll for output, not the child's whole life: a child that keeps writing starts it
// afresh.
constexpr int kGuardMilliseconds = 120'000;
constexpr uid_t kNobody = 65534;

// What execve wants: pointers into strings that outlive the call.
std::vector<char*> pointersInto(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}


// Sets the soft and the hard limit alike, so that an unprivileged program cannot raise it again.
void setLimit(int resource, long long bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(resource, &limit);
}

// In the child, between fork and exec: only calls that are safe there. On
// a failure the child tells the test why through report and ends.
[[noreturn]] void becomeTheProgram(const ChildOptions& options, const char* file, char* const* argv, char* const* envp,
                                   int report) {
    // errno is copied first because write may change it. _exit leaves out the exit handlers and
    // stream buffers copied from the test, which exit would run and flush a second time.
    const auto fail = [report] {
        const int why = errno;
        while (::write(report, &why, sizeof why) < 0 && errno == EINTR) {
        }
        ::_exit(127);
    };
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing < 0) fail();
    const int output = options.output >= 0 ? options.output : nothing;
    const int error = options.error.value_or(output);
    if (::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(error, STDERR_FILENO) < 0)
        fail();
    if (options.passed) {
        const auto [ours, theirs] = *options.passed;
        // Under its own number dup2 does nothing: the descriptor is only kept open across exec.
        if (ours == theirs ? ::fcntl(ours, F_SETFD, 0) < 0 : ::dup2(ours, theirs) < 0) fail();
    }
    // Done before exec, and startChild returns only after it, so the test can signal the group at
    // once.
    if (options.processGroup && ::setpgid(0, *options.processGroup) != 0) fail();
    if (options.fileSizeLimit) setLimit(RLIMIT_FSIZE, *options.fileSizeLimit);
    if (options.memoryLimit) setLimit(RLIMIT_AS, *options.memoryLimit);
    // The order matters: once setuid has given up root, the groups could no longer be changed.
    if (options.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        fail();
    // Entered after the change of user, so the folder must be open to that user.
    if (options.workingDirectory && ::chdir(options.workingDirectory->c_str()) != 0) fail();
    ::execve(file, argv, envp);
    fail();
    ::_exit(127); // not reached: fail ends the child
}

} // namespace

// Looked up before the child is made, which may then call only what is
// safe after fork.
std::optional<std::string> programFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        // An empty entry means the current folder: "/a::/b" tries /a, then ".", then /b. Without a
        // colon, substr takes all that is left.
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        const std::string file = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        struct stat status {};
        // Folders can carry the execute permission too, hence the test for a regular file.
        if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(file.c_str(), X_OK) == 0)
            return file;
        if (colon == std::string_view::npos) return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

pid_t startChild(const ChildOptions& options) {
    if (options.arguments.empty()) {
        errno = EINVAL;
        return -1;
    }
    const std::optional<std::string> file = programFile(options.arguments.front());
    if (!file) {
        errno = ENOENT;
        return -1;
    }
    // Copied because execve wants pointers to non-const characters and options is const; the
    // copies live in this frame until the fork has used them.
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv = pointersInto(arguments);
    // With no environment given this list stays unused and environ is passed below; a list given
    // but empty starts the program with no variables.
    std::vector<std::string> environment = options.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp = pointersInto(environment);

    // The child's word when it cannot become the program; closed by a
    // successful exec. Above every number the child's descriptors are
    // moved to, so that none of them replaces it.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    // With a descriptor passed as 5, report gets 6 or higher; with none passed, 3 or higher.
    const int lowest = std::max(STDERR_FILENO, options.passed ? options.passed->second : 0) + 1;
    const int report = ::fcntl(ends[1], F_DUPFD_CLOEXEC, lowest);
    ::close(ends[1]);
    if (report < 0) {
        ::close(ends[0]);
        return -1;
    }

    const pid_t child = ::fork();
    if (child == 0)
        becomeTheProgram(options, file->c_str(), argv.data(), options.environment ? envp.data() : environ, report);
    // Saved before close can overwrite it. The parent's copy of report has to be closed, or the
    // read below would never see the end of the pipe.
    const int forkError = errno;
    ::close(report);
    if (child < 0) {
        ::close(ends[0]);
        errno = forkError;
        return -1;
    }
    int why = 0;
    ssize_t got = 0;
    while ((got = ::read(ends[0], &why, sizeof why)) < 0 && errno == EINTR) {
    }
    ::close(ends[0]);
    // No bytes means exec closed the pipe and the program runs; otherwise the child sent its errno
    // and is ending.
    if (got <= 0) return child;
    // Reaped here, since the caller gets no process id to wait for; errno is set afterwards
    // because waiting may change it.
    waitForChild(child);
    errno = why;
    return -1;
}

// A program that exits with 3 has wait status 3 << 8 = 768, which gives 3 back.
int exitStatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

int waitForChild(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return exitStatusOf(status);
}

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // Names are compared whole, so changing PATH leaves an entry such as PATH_EXTRA alone. A
        // changed variable is dropped here and added below only if it has a value.
        if (!changes.contains(std::string(text.substr(0, text.find('='))))) entries.emplace_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

ChildProcess::ChildProcess(const ChildOptions& options, Reading reading) {
    ChildOptions started = options;
    int childEnds[2] = {-1, -1}; // the child's ends for stdout and stderr
    // Stream 0 is stdout and 1 is stderr. Close-on-exec keeps these ends out of other programs;
    // the copies dup2 makes in the child do not carry the flag.
    const auto makeEnds = [&](int stream) {
        int ends[2];
        const bool terminal = stream == 1 && reading == Reading::ErrorOnTerminal;
        if (terminal ? ::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0 : ::pipe(ends) != 0) return false;
        ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        streams_[stream].end = ends[0];
        childEnds[stream] = ends[1];
        return true;
    };
    bool ready = makeEnds(1) && (reading != Reading::OutputAndError || makeEnds(0));
    if (ready) {
        if (childEnds[0] >= 0) started.output = childEnds[0];
        started.error = childEnds[1];
        pid_ = startChild(started);
        ready = pid_ > 0;
    }
    // Taken before the closes below can change errno. The test must close its copies of the
    // child's ends, or reading would never come to an end.
    const std::string why = std::strerror(errno);
    for (const int end : childEnds)
        if (end >= 0) ::close(end);
    if (!ready) giveUp("cannot start " + options.arguments.front() + ": " + why);
}

ChildProcess::~ChildProcess() {
    // A missing status means the child has not been reaped; waiting after the kill leaves no
    // zombie behind.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int ignored = 0;
        ::waitpid(pid_, &ignored, 0);
    }
    for (const Stream& stream : streams_)
        if (stream.end >= 0) ::close(stream.end);
}

void ChildProcess::giveUp(const std::string& why) {
    // A killed child is left for wait or the destructor to reap, so its status stays unset here.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    else status_ = 127 << 8; // as a shell reports a program it could not run
    if (!error_.empty() && error_.back() != '\n') error_ += '\n';
    error_ += "[" + why + "]";
    for (Stream& stream : streams_)
        if (stream.end >= 0) {
            ::close(stream.end);
            stream.end = -1;
        }
}

// Polls both streams together, so a child filling one pipe does not block while the test waits for
// text on the other.
bool ChildProcess::readSome() {
    pollfd watch[2];
    nfds_t watched = 0;
    for (const Stream& stream : streams_)
        if (stream.end >= 0) watch[watched++] = {stream.end, POLLIN, 0};
    if (watched == 0) return false;
    int ready = 0;
    while ((ready = ::poll(watch, watched, kGuardMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) {
        giveUp("the test gave up waiting for the child");
        return false;
    }
    for (nfds_t i = 0; i < watched; ++i) {
        // A hang-up alone also sets revents, and the read then reports the end.
        if (watch[i].revents == 0) continue;
        // Found by descriptor because watch holds only open streams: once stdout has ended, stderr
        // sits at index 0.
        Stream& stream = *std::find_if(std::begin(streams_), std::end(streams_),
                                       [&](const Stream& s) { return s.end == watch[i].fd; });
        char buffer[4096];
        const ssize_t got = ::read(stream.end, buffer, sizeof buffer);
        if (got > 0) {
            stream.text->append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // A pseudo-terminal whose other side has gone reads as an error (EIO): its end.
            ::close(stream.end);
            stream.end = -1;
        }
    }
    return true;
}

// text is output_ or error_ itself, growing with each readSome. Searching it from the start finds
// words split between two reads, and text that came earlier matches at once. The last look also
// covers the reason giveUp adds to error_.
bool ChildProcess::waitFor(const std::string& text, std::string_view what) {
    while (text.find(what) == std::string::npos)
        if (!readSome()) return text.find(what) != std::string::npos;
    return true;
}

bool ChildProcess::waitForOutput(std::string_view text) { return waitFor(output_, text); }

bool ChildProcess::waitForError(std::string_view text) { return waitFor(error_, text); }

void ChildProcess::signal(int signal) const {
    if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

int ChildProcess::wait() {
    // Output is drained first, as a child blocked on a full pipe would never end.
    while (readSome()) {
    }
    if (!status_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // Kept so that a second call returns the same status instead of waiting for a child
        // already reaped.
        status_ = status;
    }
    return *status_;
}

} // namespace ripple::test
