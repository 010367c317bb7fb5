#pragma once

// SIGTERM (and SIGINT, from a terminal) as an event, unless whoever started
// the program had it ignored: the handler only writes one byte to a pipe,
// and the event loop reads it and calls the action, so that the program
// cleans up outside the handler. The daemon ends a program
// by SIGTERM and logs "exited normally" only for one that the signal itself
// ended: once cleaned up, endBySignal() ends the process that way.

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace ripple::qt {

class TerminationSignal final : public QObject {
    Q_OBJECT
public:
    // One at a time. onSignal runs in the event loop; it must not throw.
    explicit TerminationSignal(std::function<void()> onSignal);
    ~TerminationSignal() override;

    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

    // The signal that came, 0 before one has.
    int received() const { return received_; }

    // The default action back for signal, and the signal raised again.
    [[noreturn]] static void endBySignal(int signal);

private:
    void readPipe();

    std::function<void()> onSignal_;
    int received_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace ripple::qt
