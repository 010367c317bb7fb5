#pragma once

// Watches an X server for top-level windows being mapped, so that a test can
// wait for a program's window to come up without sleeping: made before the
// program starts, it sees every window mapped from then on.

#include <string>

struct xcb_connection_t;

namespace ripple::test {

class MappedWindowWatch {
public:
    // display: ":N". connected() is false when the server cannot be reached.
    explicit MappedWindowWatch(const std::string& display);
    ~MappedWindowWatch();
    MappedWindowWatch(const MappedWindowWatch&) = delete;
    MappedWindowWatch& operator=(const MappedWindowWatch&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // Waits until a window titled `title` (_NET_WM_NAME) has been mapped;
    // false when none has within the guard of a minute.
    bool waitFor(const std::string& title);

private:
    std::string titleOf(unsigned window);

    xcb_connection_t* connection_ = nullptr;
    unsigned netWmName_ = 0;
    unsigned utf8String_ = 0;
};

} // namespace ripple::test
