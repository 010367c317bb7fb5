/*
 * Turns raw seat, pointer and keyboard events into a single call of the userCame_ callback. The
 * seat's capabilities event creates or drops the two devices, whose listeners feed moves, presses
 * and keys back into the object, where ActivityWatch judges whether they count. Each listener that
 * does work goes through CallbackFailure::run, since an exception must not unwind through
 * libwayland's C frames. The object destroys its pointer and keyboard but not the seat, so it has
 * to go while the connection still stands.
 */
#include "platform/wayland/SeatActivity.h"

#include <wayland-client.h>

#include <unistd.h>

namespace ripple::wayland {

namespace {

SeatActivity& seatOf(void* data) { return *static_cast<SeatActivity*>(data); }

void capabilities(void* data, wl_seat*, std::uint32_t which) {
    SeatActivity& seat = seatOf(data);
    seat.failure().run([&] { seat.receivedCapabilities(which); });
}
void seatName(void*, wl_seat*, const char*) {}
// libwayland calls a listener's entries by position, so their order has to stay that of the
// protocol's events; the empty handlers fill places that may not be null when the event comes.
const wl_seat_listener kSeatListener = {capabilities, seatName};

// Coordinates arrive as 24.8 fixed point: a raw 384 is 384 / 256 = 1.5 surface units.
void pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    SeatActivity& seat = seatOf(data);
    seat.failure().run([&] { seat.pointerEntered(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y)); });
}
void pointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void pointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    SeatActivity& seat = seatOf(data);
    seat.failure().run([&] { seat.pointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y)); });
}
// Which button it was is ignored; only pressed or released is passed on.
void pointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
    SeatActivity& seat = seatOf(data);
    seat.failure().run([&] { seat.buttonChanged(state == WL_POINTER_BUTTON_STATE_PRESSED); });
}
void pointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
// Version 8's, never sent at the version bound; the listener has its place.
void pointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener = {
    pointerEnter, pointerLeave,      pointerMotion,   pointerButton,       pointerAxis,
    pointerFrame, pointerAxisSource, pointerAxisStop, pointerAxisDiscrete, pointerAxisValue120};

// Each keymap event hands over a descriptor that is ours to close, or one would leak per event.
void keymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) {
    // The keymap is not needed: any key is the user.
    ::close(fd);
}
// The keys held at enter are not the user's coming back.
void keyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void keyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
    SeatActivity& seat = seatOf(data);
    seat.failure().run([&] { seat.keyChanged(state == WL_KEYBOARD_KEY_STATE_PRESSED); });
}
void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboardListener = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

} // namespace

SeatActivity::SeatActivity(wl_seat* seat, std::uint32_t seatVersion, std::function<void()> userCame,
                           CallbackFailure& failure)
    : seat_(seat), version_(seatVersion), userCame_(std::move(userCame)), failure_(failure) {
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

SeatActivity::~SeatActivity() {
    dropPointer();
    dropKeyboard();
}

// The event carries the whole current set, not a change, so both devices are matched against it.
// With pointer 1 and keyboard 2, a mask of 1 makes the pointer, a later 3 keeps it and adds the
// keyboard, and then 2 drops the pointer alone. The null checks keep a repeated mask from making a
// second device.
void SeatActivity::receivedCapabilities(std::uint32_t capabilities) {
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasPointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!hasPointer) {
        dropPointer();
    }
    if (hasKeyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!hasKeyboard) {
        dropKeyboard();
    }
}

// The serial must be this enter's own, as the compositor ignores a cursor request with an outdated
// one.
void SeatActivity::pointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y) {
    // No cursor over the saver, asked again at every enter: the compositor
    // shows its own until a surface names one.
    wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
    watch_.pointerEntered(surface, x, y);
}

void SeatActivity::pointerMoved(double x, double y) {
    if (watch_.pointerMoved(x, y)) userCame();
}

void SeatActivity::buttonChanged(bool pressed) {
    if (ActivityWatch::buttonEnds(pressed)) userCame();
}

void SeatActivity::keyChanged(bool pressed) {
    if (ActivityWatch::keyEnds(pressed)) userCame();
}

void SeatActivity::userCame() {
    if (told_) return;
    // Set before the call, so that a callback that leads back here, or throws, is not called a
    // second time.
    told_ = true;
    userCame_();
}

void SeatActivity::dropPointer() {
    if (pointer_ == nullptr) return;
    // Release, from version 3 on, tells the compositor the device is done with; on an older seat
    // only the client's proxy can be freed.
    if (version_ >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(pointer_);
    else wl_pointer_destroy(pointer_);
    // Null again, so that a later capabilities event can make a new pointer.
    pointer_ = nullptr;
}

void SeatActivity::dropKeyboard() {
    if (keyboard_ == nullptr) return;
    if (version_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(keyboard_);
    else wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
}

} // namespace ripple::wayland
