#pragma once

// The EGL display of a Wayland connection, as the presenters on it share it.
// EGL keeps one display per connection, and terminating it ends every
// context and surface made on it: the first of ours initialises it unless
// someone else had, and the last of ours to let go terminates it only when
// it was ours that initialised it.

#include <EGL/egl.h>

struct wl_display;

namespace ripple::egl {

class EglWaylandDisplay {
public:
    // Raises Failure when EGL cannot draw on Wayland, or on this connection.
    explicit EglWaylandDisplay(wl_display* connection);
    ~EglWaylandDisplay();
    EglWaylandDisplay(const EglWaylandDisplay&) = delete;
    EglWaylandDisplay& operator=(const EglWaylandDisplay&) = delete;

    EGLDisplay handle() const { return handle_; }

private:
    EGLDisplay handle_ = EGL_NO_DISPLAY;
};

} // namespace ripple::egl
