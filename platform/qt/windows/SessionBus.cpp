#include "platform/qt/windows/SessionBus.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ripple::qt {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

bool sessionBusIsRunning() {
    if (isSet("DBUS_SESSION_BUS_ADDRESS")) return true;
    if (!isSet("XDG_RUNTIME_DIR")) return false;
    std::error_code error;
    return std::filesystem::is_socket(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", error);
}

void disableSessionBus() {
    // An address of a kind the library does not know: every connection fails
    // at once and quietly, and none is autolaunched, which only an unset
    // address or "autolaunch:" asks for.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void keepSessionBusFromStarting() {
    if (!sessionBusIsRunning()) disableSessionBus();
}

} // namespace ripple::qt
