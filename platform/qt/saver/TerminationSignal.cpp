#include "platform/qt/saver/TerminationSignal.h"

#include "platform/Failure.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace ripple::qt {

namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void writeSignalToPipe(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to handle.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

constexpr int kWatched[] = {SIGTERM, SIGINT};

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Whoever started us made the signal ignored (a background job's Ctrl-C).
bool ignored(int signal) {
    struct sigaction before {};
    return sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (pipeEnds[0] != -1) throw Failure("the termination signal is already being watched");
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) throw Failure("cannot make a pipe for the termination signal");
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignal::readPipe);
    // A signal that is ignored stays ignored.
    for (const int signal : kWatched)
        if (!ignored(signal)) handle(signal, writeSignalToPipe);
}

TerminationSignal::~TerminationSignal() {
    for (const int signal : kWatched)
        if (!ignored(signal)) handle(signal, SIG_DFL);
    notifier_.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignal::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        if (received_ == 0) received_ = byte;
    if (received_ != 0) onSignal_();
}

void TerminationSignal::endBySignal(int signal) {
    handle(signal, SIG_DFL);
    std::raise(signal);
    // Not reached for SIGTERM or SIGINT, whose default action ends the process.
    std::_Exit(128 + signal);
}

} // namespace ripple::qt
