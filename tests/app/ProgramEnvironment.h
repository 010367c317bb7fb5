#pragma once

// The program as these tests run it: a process whose output and errors the
// test reads, in this process's environment with no display, window system
// choice or session bus named, and a runtime directory of the test's own,
// where no compositor's or bus's socket is. A test changes more names
// before it starts the program.

#include "tests/support/ChildProcess.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace ripple::test {

inline EnvironmentChanges programEnvironment(const QTemporaryDir& runtimeDir) {
    EnvironmentChanges changes;
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS"})
        changes[name] = std::nullopt;
    changes["XDG_RUNTIME_DIR"] = runtimeDir.path().toStdString();
    return changes;
}

// The program with these arguments, in that environment.
inline ChildOptions programRun(const EnvironmentChanges& environment, const std::vector<std::string>& arguments = {}) {
    ChildOptions options;
    options.arguments = {RIPPLE_PROGRAM_PATH};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = environmentWith(environment);
    return options;
}

} // namespace ripple::test
