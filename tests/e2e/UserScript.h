#pragma once

// A user's script for the running program: steps that run one after the
// other from inside the program's own event-pump passes, whichever loop is
// pumping (the idle loop or a session's main loop). Each step is asked once
// per pass whether its moment has come; when it has, it acts and the next
// step takes over. Nothing waits for real time: a step that is still not
// ready after many passes fails the script.
//
// The script runs in a child process that ends with the program, so a failed
// check ends that process at once (status 2, one line on stderr) rather than
// being recorded for a test that the child never gets back to.

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace ripple::e2e {

// Writes "e2e: <what>" on stderr and ends the process with status 2.
[[noreturn]] void fail(const std::string& what);
inline void require(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// Writes one line on stderr at once, for the parent to match.
void say(const char* line);

class UserScript final : public QObject {
public:
    // Returns true once it has acted; false: ask again in the next pass.
    using Step = std::function<bool()>;

    void then(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }
    // Starts asking in the next pump pass.
    void start();

    // Runs action from the next pump pass on its own, so an action that does
    // not return for a while (pressing "GO!") leaves the script running.
    static void soon(std::function<void()> action);

private:
    void pass();

    struct Named {
        std::string name;
        Step step;
    };
    std::vector<Named> steps_;
    std::size_t current_ = 0;
    long passesInStep_ = 0;
    bool inPass_ = false;
    QTimer timer_;
};

} // namespace ripple::e2e
