/*
 * Notes the first stop signal in a flag that callers poll, and later ends the process by that same
 * signal.
 */
#include "tools/Interruption.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace ripple::tools {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteInterruption(int signal) {
    if (caught == 0) caught = signal;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void catchInterruptions() {
    struct sigaction action{};
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
    // A write past the file size limit then fails with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

int interruptionSignal() { return caught; }

void endByInterruption() {
    const int signal = caught;
    // Without this, raise would only run noteInterruption again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal); // the signal was blocked or ignored by whoever started us
}

} // namespace ripple::tools
