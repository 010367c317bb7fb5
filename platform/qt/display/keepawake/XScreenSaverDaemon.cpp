/*
 * Finds a running xscreensaver daemon and sends it a command with X requests that each wait for
 * the server's answer. The constructor looks up the atoms once; deactivate then checks the status
 * property on the root, searches the root's children for the window that carries the version
 * property, and sends that window a client message. Neither the daemon's presence nor its window
 * is remembered between calls.
 */
#include "platform/qt/display/keepawake/XScreenSaverDaemon.h"

#include "platform/qt/xcb/XcbReply.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ripple::qt {

namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet, so an object made before
    // the daemon starts already holds the right number.
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

XScreenSaverDaemon::XScreenSaverDaemon(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    status_ = intern(connection_, "_SCREENSAVER_STATUS");
    version_ = intern(connection_, "_SCREENSAVER_VERSION");
    command_ = intern(connection_, "SCREENSAVER");
    deactivate_ = intern(connection_, "DEACTIVATE");
}

bool XScreenSaverDaemon::hasProperty(std::uint32_t window, std::uint32_t property) {
    // Length 0: only whether it is there, not its value.
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &error));
    // xcb leaves the error to the caller to free; it stays null when there was none.
    std::free(error);
    // A missing property is answered with type None, not with an error. A window that has just
    // gone gives no reply and counts as not having it.
    return reply && reply->type != XCB_ATOM_NONE;
}

bool XScreenSaverDaemon::runs() {
    return status_ != XCB_ATOM_NONE && xcb_connection_has_error(connection_) == 0 && hasProperty(root_, status_);
}

std::uint32_t XScreenSaverDaemon::window() {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), &error));
    std::free(error);
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i)
        if (hasProperty(children[i], version_)) return children[i];
    return 0;
}

bool XScreenSaverDaemon::deactivate() {
    if (!runs()) return false;
    const xcb_window_t daemon = window();
    if (daemon == 0) return false;

    xcb_client_message_event_t message;
    // The event goes out as 32 raw bytes, so the data fields not set below must be zero, not
    // leftovers from the stack.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = daemon;
    message.type = command_;
    message.data.data32[0] = deactivate_;
    // To those who watch the window's properties, the daemon among them,
    // exactly as the daemon's own command line client sends it.
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_send_event_checked(connection_, 0, daemon, XCB_EVENT_MASK_PROPERTY_CHANGE,
                                                              reinterpret_cast<const char*>(&message)));
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
}

} // namespace ripple::qt
