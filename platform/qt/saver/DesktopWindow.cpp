/*
 * Keeps a window as large as the root window at the bottom of an X display's stack. The
 * constructor opens a connection of its own, watches the root, then makes, labels, lowers and maps
 * the window; after that a socket notifier calls readEvents() when the server has sent something.
 * readEvents() empties the queue, follows the root's size through cover() and goes back to the
 * bottom through stackAtTheBottom() when another window has got beneath. framed_ holds back that
 * lowering while the window's parent is not the root.
 */
#include "platform/qt/saver/DesktopWindow.h"

#include "platform/Failure.h"
#include "platform/qt/saver/DisplayConnection.h"
#include "platform/qt/xcb/XcbReply.h"

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <unistd.h>

namespace ripple::qt {

namespace {

// The window manager's names for what the window is.
constexpr std::array kAtomNames = {
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_BELOW",
    "_NET_WM_STATE_STICKY",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_DESKTOP",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_PID",
};
// Indexes into kAtomNames and into the atoms interned from it, so both lists must keep the same
// order: kState is 2 and stands for "_NET_WM_STATE", the third name.
enum Atom {
    kWindowType,
    kWindowTypeDesktop,
    kState,
    kStateBelow,
    kStateSticky,
    kStateSkipTaskbar,
    kStateSkipPager,
    kDesktop,
    kName,
    kUtf8String,
    kPid,
};
// _NET_WM_DESKTOP's "every workspace".
constexpr std::uint32_t kEveryDesktop = 0xffffffff;

// All the requests go out before the first reply is awaited, so the eleven names cost about one
// round trip instead of eleven. The 0 passed as only-if-exists has the server create a name it
// does not know yet, so no atom comes back as none.
std::array<xcb_atom_t, kAtomNames.size()> internAtoms(xcb_connection_t* connection) {
    std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies{};
    for (std::size_t i = 0; i < kAtomNames.size(); ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    std::array<xcb_atom_t, kAtomNames.size()> atoms{};
    for (std::size_t i = 0; i < kAtomNames.size(); ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (reply == nullptr) throw Failure("the X display did not name the desktop window's properties");
        atoms[i] = reply->atom;
    }
    return atoms;
}

// The property's format follows from the element type: a 32-bit value gives 8 * 4 = 32. The length
// sent is N, the number of elements and not of bytes. X knows only formats 8, 16 and 32, so Value
// must be 1, 2 or 4 bytes wide.
template <class Value, std::size_t N>
void setWords(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
              const std::array<Value, N>& values) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8 * sizeof(Value), N, values.data());
}

// The length comes from size() and not from a terminator, so zero bytes inside text are sent too;
// the window's class needs that.
void setBytes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
              const std::string& text) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

} // namespace

DesktopWindow::DesktopWindow(const std::string& name) {
    int number = 0;
    connection_ = connectToDisplay(&number);
    try {
        const xcb_screen_t& screen = screenOf(connection_, number);
        root_ = screen.root;
        // The root is watched before its size is asked, so that no change
        // between the two goes unseen: its own size, and the stacking of
        // every top-level window.
        const std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootMask);
        const XcbReply<xcb_get_geometry_reply_t> rootSize(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
        if (rootSize == nullptr) throw Failure("the X display's root window did not answer");

        id_ = xcb_generate_id(connection_);
        // Black until the first frame; told of its own framing by a window manager.
        const std::uint32_t values[] = {screen.black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        // The values must stand in the order of the mask's bits, lowest first: the back pixel,
        // then the event mask.
        const xcb_void_cookie_t made = xcb_create_window_checked(
            connection_, XCB_COPY_FROM_PARENT, id_, root_, 0, 0, rootSize->width, rootSize->height, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        // The round trip also makes the window there for every other
        // connection that asks after it from now on.
        if (XcbReply<xcb_generic_error_t>(xcb_request_check(connection_, made)) != nullptr)
            throw Failure("the X display made no window for the wallpaper");
        // Type, state and stacking are set before the window is mapped, since a window manager
        // looks at them when it first handles the window.
        describe(name);
        stackAtTheBottom();
        xcb_map_window(connection_, id_);
        xcb_flush(connection_);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the connection is closed
        // here; the server then drops a window already made on it.
        xcb_disconnect(connection_);
        throw;
    }
    // The notifier wakes for bytes on the socket, not for events xcb has already taken into its
    // queue; those would wait for the next traffic if they were not read once by hand.
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DesktopWindow::readEvents);
    // Replies read above may have brought events with them.
    readEvents();
}

DesktopWindow::~DesktopWindow() {
    // The notifier goes first, as it watches the descriptor that xcb_disconnect() closes.
    notifier_.reset();
    xcb_destroy_window(connection_, id_);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
}

// The name goes out twice, as the old WM_NAME and as the UTF-8 one. The class holds it twice with
// a zero after each: "ab" makes 6 bytes.
void DesktopWindow::describe(const std::string& name) {
    const auto atoms = internAtoms(connection_);
    setWords(connection_, id_, atoms[kWindowType], XCB_ATOM_ATOM, std::array{atoms[kWindowTypeDesktop]});
    setWords(connection_, id_, atoms[kState], XCB_ATOM_ATOM,
             std::array{atoms[kStateBelow], atoms[kStateSticky], atoms[kStateSkipTaskbar], atoms[kStateSkipPager]});
    setWords(connection_, id_, atoms[kDesktop], XCB_ATOM_CARDINAL, std::array{kEveryDesktop});
    setWords(connection_, id_, atoms[kPid], XCB_ATOM_CARDINAL, std::array{static_cast<std::uint32_t>(::getpid())});
    setBytes(connection_, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name);
    setBytes(connection_, id_, atoms[kName], atoms[kUtf8String], name);
    // Instance and class, each ended by a zero byte.
    setBytes(connection_, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, name + '\0' + name + '\0');
}

// With no sibling named, the window goes below all of its siblings, not just one.
void DesktopWindow::stackAtTheBottom() {
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(connection_, id_, XCB_CONFIG_WINDOW_STACK_MODE, &below);
}

// Again in the order of the mask's bits: a root of 1920 x 1080 sends 0, 0, 1920, 1080.
void DesktopWindow::cover(std::uint16_t width, std::uint16_t height) {
    const std::uint32_t geometry[] = {0, 0, width, height};
    xcb_configure_window(connection_, id_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
}

// Restacking is only noted in the loop and decided after it, so several windows lowered in one
// batch cost one request, and a reparenting later in the queue still counts.
void DesktopWindow::readEvents() {
    bool restack = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const XcbReply<xcb_generic_event_t> owned(event);
        // The top bit marks an event sent by another client; without the mask such a
        // ConfigureNotify, 0x96 instead of 0x16, would match no case.
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            // Our own window is left out below, or each lowering would report itself and ask for
            // the next.
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window == root_) cover(configure->width, configure->height);
            // Another window put at the bottom, below ours: only a restack
            // can do that, a new window always comes on top.
            else if (configure->window != id_ && configure->above_sibling == XCB_NONE) restack = true;
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto* circulate = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
            if (circulate->window != id_ && circulate->place == XCB_PLACE_ON_BOTTOM) restack = true;
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->window != id_) break;
            // Inside a frame, the window's siblings are the frame's children, so lowering it would
            // not move it among the top-level windows.
            framed_ = reparent->parent != root_;
            // The window manager has gone and given the window back.
            restack = restack || !framed_;
            break;
        }
        default: break;
        }
    }
    if (restack && !framed_) stackAtTheBottom();
    // cover() and stackAtTheBottom() only queue their requests; this sends them.
    xcb_flush(connection_);
}

} // namespace ripple::qt
