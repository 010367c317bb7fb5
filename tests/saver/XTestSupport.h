#pragma once

// What the screen-saver tests need of the X server the test runs on (its
// own Xvfb, see tests/gl/with-xvfb) and of the processes they start: plain
// windows of a foreign client, the screen's pixels, a known picture on the
// root window, programs started with a given environment and user.

#include "tests/support/UnprivilegedUser.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace ripple::test {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row

    // The share of pixels within tolerance of colour on every channel.
    double shareNear(std::uint32_t colour, int tolerance = 8) const;
    friend bool operator==(const Pixels&, const Pixels&) = default;
};

class XDisplay {
public:
    // The server DISPLAY names; the test fails when there is none.
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    std::uint32_t root() const;
    // A plain mapped window of the root, filled with background.
    std::uint32_t createWindow(int width, int height, std::uint32_t background);
    void resize(std::uint32_t window, int width, int height);
    void destroy(std::uint32_t window);
    // What the screen shows of the window (its children included).
    Pixels read(std::uint32_t window);
    std::vector<std::uint32_t> children(std::uint32_t window);
    // Width and height, none when the window has gone.
    std::optional<std::pair<int, int>> size(std::uint32_t window);
    // Vertical stripes of the two colours, stripe pixels wide, as the root
    // window's background.
    void paintRootStripes(std::uint32_t first, std::uint32_t second, int stripe);
    // For what a test asks of the server beyond these.
    xcb_connection_t* connection() const { return connection_; }

private:
    xcb_connection_t* connection_;
};

// A program started by the test, killed at the end if still running.
class Child {
public:
    // environment: added to, or replacing, the test's own; log: where stdout
    // and stderr go; user: run as this user, its group and no other, in the
    // root folder (the test's may be closed to it), when the test is root;
    // directory: its working directory, when not the test's (or the root).
    Child(std::vector<std::string> argv, const std::map<std::string, std::string>& environment, const std::string& log,
          std::optional<UserIds> user = std::nullopt, const std::optional<std::string>& directory = std::nullopt);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The wait status once it has ended, none when it runs past the timeout.
    std::optional<int> waitForEnd(std::chrono::seconds timeout);
    void signal(int number);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Asks condition again and again until it holds or timeout passes: a
// guard against a fault that would hang, not a measure of speed.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(60));

std::string readFile(const std::string& path);

// The build's screen-saver program.
std::string hackPath();

} // namespace ripple::test
