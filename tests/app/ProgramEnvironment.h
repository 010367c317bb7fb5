#pragma once

// The environment these tests run the program in: this process's, with no
// display, window system choice or session bus named, and a runtime
// directory of the test's own, where no compositor's or bus's socket is.

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace ripple::test {

inline QProcessEnvironment programEnvironment(const QTemporaryDir& runtimeDir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    return environment;
}

} // namespace ripple::test
