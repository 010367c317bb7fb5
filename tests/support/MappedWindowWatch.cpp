/*
 * Asks the X server for map events in the constructor and reads them in waitFor, which fetches the
 * title of each mapped window and compares it. Events and replies share one connection; xcb queues
 * events that arrive while a reply is awaited, so none is lost. An event is used up once looked
 * at, so a later waitFor does not find a window that an earlier call passed over.
 */
#include "tests/support/MappedWindowWatch.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <poll.h>

namespace ripple::test {

namespace {

// A guard against a window that never comes, not a pace.
constexpr auto kGuard = std::chrono::minutes(1);

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 has the server create the atom if no client has named it yet, so this works before any
    // window carries a title.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

} // namespace

MappedWindowWatch::MappedWindowWatch(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        // Even a failed connection is an object that has to be released. connection_ stays null,
        // which waitFor and the destructor check.
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    netWmName_ = atom(c, "_NET_WM_NAME");
    utf8String_ = atom(c, "UTF8_STRING");
    // Top-level windows are the root's children: their maps reach us as the
    // root's substructure.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // Requests are buffered: unsent, the event selection would miss windows mapped before the next
    // flush.
    xcb_flush(c);
}

MappedWindowWatch::~MappedWindowWatch() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::string MappedWindowWatch::titleOf(unsigned window) {
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A window that is
    // already gone, or has no such property of that type, gives an empty title.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, 1024), nullptr);
    std::string title;
    if (reply != nullptr)
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return title;
}

bool MappedWindowWatch::waitFor(const std::string& title) {
    if (connection_ == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit marks events sent by another client; without it, 19 and 147 both count
            // as a map.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && titleOf(window) == title) return true;
        }
        // Asked only after the queue is drained, so a window reported before the connection broke
        // still counts.
        if (xcb_connection_has_error(connection_) != 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
}

} // namespace ripple::test
