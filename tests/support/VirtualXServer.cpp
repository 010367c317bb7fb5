#include "tests/support/VirtualXServer.h"

#include "tests/support/ChildProcess.h"

#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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
    ChildOptions server;
    server.arguments = {"Xvfb", "-displayfd", std::to_string(serverEnd), "-screen", "0", screen, "-nolisten", "tcp"};
    server.passed = std::pair{pipeEnds[1], serverEnd};
    pid_ = startChild(server);
    ::close(pipeEnds[1]);
    if (pid_ <= 0) {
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
    waitForChild(pid_);
}

} // namespace ripple::test
