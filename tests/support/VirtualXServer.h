#pragma once

// An X server of a test's own: Xvfb on a display number it picks itself
// (-displayfd), so tests running at the same time never meet. Plain C++, for
// tests that run the program or an X client as a process.

#include <string>
#include <sys/types.h>

namespace ripple::test {

class VirtualXServer {
public:
    // screen: WIDTHxHEIGHTxDEPTH. Waits until the server accepts clients;
    // running() is false when it could not start (is the package xvfb installed?).
    explicit VirtualXServer(const std::string& screen = "1024x768x24");
    ~VirtualXServer();
    VirtualXServer(const VirtualXServer&) = delete;
    VirtualXServer& operator=(const VirtualXServer&) = delete;

    bool running() const { return !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace ripple::test
