#pragma once

// The seat seen by a screen saver: its keyboard and pointer, the pointer
// hidden over our surfaces, and the first sign of the user (ActivityWatch)
// told once.

#include "platform/wayland/ActivityWatch.h"
#include "platform/wayland/CallbackFailure.h"

#include <cstdint>
#include <functional>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace ripple::wayland {

class SeatActivity {
public:
    // userCame: called once, at the first sign of the user; must not throw
    // past CallbackFailure.
    SeatActivity(wl_seat* seat, std::uint32_t seatVersion, std::function<void()> userCame, CallbackFailure& failure);
    ~SeatActivity();

    SeatActivity(const SeatActivity&) = delete;
    SeatActivity& operator=(const SeatActivity&) = delete;

    // The listeners' entries.
    void receivedCapabilities(std::uint32_t capabilities);
    void pointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y);
    void pointerMoved(double x, double y);
    void buttonChanged(bool pressed);
    void keyChanged(bool pressed);
    CallbackFailure& failure() const { return failure_; }

private:
    void userCame();
    void dropPointer();
    void dropKeyboard();

    wl_seat* seat_;
    std::uint32_t version_;
    std::function<void()> userCame_;
    CallbackFailure& failure_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    ActivityWatch watch_;
    bool told_ = false;
};

} // namespace ripple::wayland
