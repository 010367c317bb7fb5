#include "tests/support/VirtualXServer.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ripple::test {

namespace {

// A guard against a server that never answers, not a pace: Xvfb says its
// number as soon as it accepts clients, well within a second.
constexpr int kStartTimeoutMs = 60'000;

} // namespace

VirtualXServer::VirtualXServer(const std::string& screen) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    // The write end stays open in the server only: -displayfd names it.
    const int serverEnd = 3;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], serverEnd);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(serverEnd), "-screen", "0", screen,
                                  "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(pipeEnds[0]);
        return;
    }

    std::string number;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    while (::poll(&ready, 1, kStartTimeoutMs) == 1) {
        char c = 0;
        const ssize_t got = ::read(pipeEnds[0], &c, 1);
        if (got <= 0 || c == '\n') break;
        number += c;
    }
    ::close(pipeEnds[0]);
    if (!number.empty()) display_ = ":" + number;
}

VirtualXServer::~VirtualXServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace ripple::test
