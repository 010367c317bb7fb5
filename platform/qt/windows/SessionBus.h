#pragma once

// The desktop session's D-Bus, used only when one is running. Asked for a
// session bus that is not there, the D-Bus library autolaunches a bus daemon
// on the X display, which outlives the program; Qt itself asks for one (its
// accessibility bridge does, as the first list box is made), and so does the
// keep-awake code.

namespace ripple::qt {

// A session bus runs: its address is set (DBUS_SESSION_BUS_ADDRESS), or the
// user's runtime directory holds its socket ($XDG_RUNTIME_DIR/bus), which
// the D-Bus library finds by itself.
bool sessionBusIsRunning();

// Points DBUS_SESSION_BUS_ADDRESS at an address that fails at once, so
// that no look-up of this process, Qt's included, reaches a bus or starts
// one, whether one runs or not. Call before the application is made.
void disableSessionBus();

// Where no session bus runs, points DBUS_SESSION_BUS_ADDRESS at an address
// that fails at once, so that no look-up of this process, Qt's included,
// autolaunches one. Call before the application is made.
void keepSessionBusFromStarting();

} // namespace ripple::qt
