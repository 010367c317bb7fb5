/*
 * Forks and executes a program, then collects its standard error in error_. Both waiting methods
 * pull output through readSome, which closes the descriptor and sets output_ to -1 at the end of
 * the stream. status_ is filled once the child has been reaped, and the destructor relies on it to
 * decide whether a child is left to kill.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripple::test {

namespace {

constexpr int kGuardMilliseconds = 120'000;
constexpr uid_t kNobody = 65534;

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change before execv. Both are built
    // before the fork because the child should not allocate.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int reading = -1;
    int writing = -1;
    if (setup.terminal) {
        if (::openpty(&reading, &writing, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    } else {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        reading = ends[0];
        writing = ends[1];
    }
    ::fcntl(reading, F_SETFD, FD_CLOEXEC);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only calls that are safe between fork and exec.
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(writing, STDERR_FILENO);
        if (setup.fileSizeLimit) {
            const rlimit limit{static_cast<rlim_t>(*setup.fileSizeLimit), static_cast<rlim_t>(*setup.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.memoryLimit) {
            const rlimit limit{static_cast<rlim_t>(*setup.memoryLimit), static_cast<rlim_t>(*setup.memoryLimit)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        // nobody in no group of root's, and in a folder it may enter: the test's may be closed to it.
        if (setup.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::chdir("/") != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(writing);
    // The parent has closed its own copy of the writing end; while it held one, a pipe would never
    // report its end.
    output_ = reading;
}

ChildProcess::~ChildProcess() {
    // Without a stored status the child has not been reaped, so its pid still belongs to it. The
    // waitpid after the kill leaves no zombie.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int ignored = 0;
        ::waitpid(pid_, &ignored, 0);
    }
    if (output_ >= 0) ::close(output_);
}

bool ChildProcess::readSome() {
    if (output_ < 0) return false;
    pollfd watch{output_, POLLIN, 0};
    // Zero is a timeout and a negative result an error. The guard starts afresh on each call, so
    // it limits silence, not the child's whole run.
    if (::poll(&watch, 1, kGuardMilliseconds) <= 0) {
        ::kill(pid_, SIGKILL);
        error_ += "\n[the test gave up waiting for the child]";
        return false;
    }
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got <= 0) {
        // A pseudo-terminal whose other side has gone reads as an error (EIO): its end.
        ::close(output_);
        output_ = -1;
        return false;
    }
    error_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool ChildProcess::waitForError(std::string_view text) {
    // The whole of error_ is searched after each read, since text may arrive split over two reads;
    // text already collected returns at once.
    while (error_.find(text) == std::string::npos)
        if (!readSome()) return error_.find(text) != std::string::npos;
    return true;
}

void ChildProcess::signal(int signal) const { ::kill(pid_, signal); }

int ChildProcess::wait() {
    // Output is drained before waitpid: a child blocked on a full pipe would never exit.
    while (readSome()) {
    }
    // A child can be reaped only once, so later calls return the stored status.
    if (!status_) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
    }
    return *status_;
}

} // namespace ripple::test
