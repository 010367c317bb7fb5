// When a session bus counts as running, and what is done where none runs:
// its address set, or its socket in the runtime directory; otherwise the
// address is pointed where no look-up can autolaunch one.

#include "platform/qt/windows/SessionBus.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace ripple::qt {
namespace {

namespace fs = std::filesystem;

// A Unix socket bound at path, where a bus daemon keeps its own.
int bindSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind " << path;
    return fd;
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void assign(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

enum class Bus { None, Socket, PlainFile };

struct BusCase {
    const char* name;
    std::optional<std::string> address;
    bool runtimeDirectory;
    Bus bus;
    bool running;
};

class SessionBusTest : public ::testing::TestWithParam<BusCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ripple-bus-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
        fs::remove_all(dir_);
        assign("DBUS_SESSION_BUS_ADDRESS", savedAddress_);
        assign("XDG_RUNTIME_DIR", savedRuntime_);
    }

    fs::path dir_;
    int socket_ = -1;
    std::optional<std::string> savedAddress_ = variable("DBUS_SESSION_BUS_ADDRESS");
    std::optional<std::string> savedRuntime_ = variable("XDG_RUNTIME_DIR");
};

TEST_P(SessionBusTest, RunningOnlyWithAnAddressOrASocketAndNeverAutolaunched) {
    const BusCase& c = GetParam();
    assign("DBUS_SESSION_BUS_ADDRESS", c.address);
    assign("XDG_RUNTIME_DIR", c.runtimeDirectory ? std::optional<std::string>(dir_.string()) : std::nullopt);
    if (c.bus == Bus::Socket) socket_ = bindSocket(dir_ / "bus");
    if (c.bus == Bus::PlainFile) std::ofstream(dir_ / "bus") << "not a socket";

    EXPECT_EQ(sessionBusIsRunning(), c.running);
    keepSessionBusFromStarting();
    // A running bus keeps its address, set or not; with none running the
    // address names no kind of bus the library knows, and no autolaunch.
    const std::optional<std::string> after = variable("DBUS_SESSION_BUS_ADDRESS");
    if (c.running) {
        EXPECT_EQ(after, c.address);
    } else {
        EXPECT_EQ(after, std::optional<std::string>("disabled:"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionBusTest,
    ::testing::Values(BusCase{"AddressSet", "unix:path=/run/user/1000/bus", false, Bus::None, true},
                      BusCase{"SocketInTheRuntimeDirectory", std::nullopt, true, Bus::Socket, true},
                      BusCase{"EmptyAddressAndASocket", "", true, Bus::Socket, true},
                      BusCase{"NothingThere", std::nullopt, true, Bus::None, false},
                      BusCase{"AFileThatIsNoSocket", std::nullopt, true, Bus::PlainFile, false},
                      BusCase{"EmptyAddressNoRuntimeDirectory", "", false, Bus::None, false},
                      BusCase{"NoRuntimeDirectory", std::nullopt, false, Bus::None, false}),
    [](const ::testing::TestParamInfo<BusCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple::qt
