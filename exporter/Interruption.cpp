#include "exporter/Interruption.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace ripple::exporter {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteInterruption(int signal) {
    if (caught == 0) caught = signal;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void catchInterruptions() {
    struct sigaction action {};
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) {
        // A signal ignored by whoever started us stays ignored: nohup's
        // hang-up, a background job's Ctrl-C.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

int interruptionSignal() { return caught; }

void endByInterruption() {
    const int signal = caught;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal); // the signal was blocked or ignored by whoever started us
}

} // namespace ripple::exporter
