/*
 * Tracks the size and the destruction of one X window over a connection that the object owns and
 * closes. Both public ways in lead to the private constructor, which selects the window's
 * structure events, reads its size and ties the connection's socket to Qt's event loop. From then
 * on readEvents empties the queue whenever the socket is readable, updates size_ and gone_, and
 * emits at most one signal a call.
 */
#include "platform/qt/saver/HostWindow.h"

#include "platform/Failure.h"
#include "platform/qt/saver/DisplayConnection.h"
#include "platform/qt/xcb/XcbReply.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ripple::qt {

namespace {

std::string hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

} // namespace

HostWindow::HostWindow(std::uint32_t id) : HostWindow(connectToDisplay(), id, false) {}

std::unique_ptr<HostWindow> HostWindow::rootWindow() {
    int number = 0;
    xcb_connection_t* connection = connectToDisplay(&number);
    const xcb_window_t root = screenOf(connection, number).root;
    return std::unique_ptr<HostWindow>(new HostWindow(connection, root, true));
}

HostWindow::HostWindow(xcb_connection_t* connection, std::uint32_t id, bool isRoot)
    : connection_(connection), id_(id), isRoot_(isRoot) {
    // Watching starts before the size is asked, so that no change between
    // the two goes unseen.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const xcb_void_cookie_t select = xcb_change_window_attributes_checked(connection_, id_, XCB_CW_EVENT_MASK, &mask);
    const XcbReply<xcb_generic_error_t> selectError(xcb_request_check(connection_, select));
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id_), nullptr));
    // The destructor does not run when this constructor throws, so the connection taken over is
    // closed here.
    if (selectError != nullptr || geometry == nullptr) {
        xcb_disconnect(connection_);
        throw Failure("there is no window " + hex(id) + " on this X display");
    }
    size_ = QSize(geometry->width, geometry->height);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &HostWindow::readEvents);
    // Replies read above may have brought events with them.
    readEvents();
}

HostWindow::~HostWindow() {
    // The notifier watches the descriptor that xcb_disconnect closes, so it has to go first.
    notifier_.reset();
    xcb_disconnect(connection_);
}

void HostWindow::readEvents() {
    bool resizedNow = false;
    bool goneNow = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const XcbReply<xcb_generic_event_t> owned(event);
        // The top bit only marks an event sent by another client; without it such an event matches
        // the same cases.
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window != id_) break;
            const QSize size(configure->width, configure->height);
            // Moves and restacking are notified too, so only a different size counts; several
            // resizes in one batch end as one signal with the last size.
            if (size != size_) {
                size_ = size;
                resizedNow = true;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == id_) goneNow = !gone_;
            break;
        default: break;
        }
    }
    if (xcb_connection_has_error(connection_) != 0 && !gone_) goneNow = true; // the display went away
    // Destruction wins over a resize read in the same batch. gone_ keeps the signal from coming
    // twice, and the disabled notifier keeps a broken connection's socket from waking the event
    // loop again and again.
    if (goneNow) {
        gone_ = true;
        notifier_->setEnabled(false);
        emit gone();
        return;
    }
    if (resizedNow) emit resized(size_);
}

} // namespace ripple::qt
