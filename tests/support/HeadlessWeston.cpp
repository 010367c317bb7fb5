/*
 * Starts a weston server in the constructor and holds it there until a client could connect. The
 * display name is made first, because it gives both weston's --socket argument and the path in the
 * runtime folder that is then probed. Clients get WAYLAND_DISPLAY only after the socket has
 * answered; otherwise failure_ is set.
 */
#include "tests/support/HeadlessWeston.h"

#include "tests/support/PollUntil.h"

#include <atomic>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ripple::test {

namespace {

// True when something listens on the Unix socket at path.
bool answers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a null byte, which the zeroed address supplies: where sun_path
    // has 108 bytes, 107 characters is the longest accepted.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

} // namespace

HeadlessWeston::HeadlessWeston() {
    failure_ = missingProgram({{"weston", "weston"}});
    if (!failure_.empty()) return;
    // The count keeps several objects of one process apart: process 4242 makes
    // ripple-weston-4242-0, then ripple-weston-4242-1.
    static std::atomic<int> count{0};
    display_ = "ripple-weston-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    const std::filesystem::path log = session_.home() / "weston.log";
    const pid_t pid = session_.startServer({"weston", "--backend=headless-backend.so", "--use-pixman", "--width=1280",
                                            "--height=720", "--socket=" + display_, "--idle-time=0", "--no-config"},
                                           {}, log);
    // weston says nothing when it is ready: its socket is asked until it
    // answers, or weston has ended.
    const std::string socket = (session_.runtimeFolder() / display_).string();
    pollUntil([&] { return answers(socket) || WaylandSession::ended(pid); });
    // The wait also finishes when weston has ended or the guard ran out, so the socket is asked
    // once more to tell these from success.
    if (pid <= 0 || !answers(socket))
        failure_ = "weston did not start; the end of its log:\n" + WaylandSession::tail(log);
    else session_.setClientEnvironment({{"WAYLAND_DISPLAY", display_}});
}

} // namespace ripple::test
