/*
 * Shares one EGL display among the objects made on the same connection, by counting its users in a
 * map keyed by handle. The constructor adds a user and the destructor takes one away; the first
 * may initialise the display and the last may terminate it. Both hold the same mutex throughout,
 * so no thread sees a count that disagrees with the display's state.
 */
#include "platform/egl/EglWaylandDisplay.h"

#include "platform/Failure.h"
#include "platform/egl/EglError.h"

#include <EGL/eglext.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace ripple::egl {

namespace {

struct DisplayUse {
    int users = 0;
    bool initialisedByUs = false;
};

// Ours among the displays of the process, by handle.
std::mutex usesGuard;
std::map<EGLDisplay, DisplayUse> uses;

// Compares whole names between spaces, since a plain search would also accept a longer name that
// merely begins with this one.
bool hasExtension(const char* extensions, std::string_view name) {
    if (extensions == nullptr) return false;
    for (std::string_view rest = extensions; !rest.empty();) {
        const std::size_t end = rest.find(' ');
        // For the last name end is npos, and substr then takes all that is left.
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

EglWaylandDisplay::EglWaylandDisplay(wl_display* connection) {
    // The extensions of EGL itself, asked of no display.
    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_KHR_platform_wayland"))
        throw Failure("EGL cannot draw on Wayland here (it lacks EGL_KHR_platform_wayland)");
    const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, connection, nullptr);
    if (display == EGL_NO_DISPLAY)
        throw Failure("EGL has no display for the Wayland connection (" + lastEglError() + ")");

    const std::lock_guard lock(usesGuard);
    // Makes an entry with no users when the display is new to the map.
    DisplayUse& use = uses[display];
    if (use.users == 0) {
        // A display someone else initialised answers; one nobody did refuses.
        use.initialisedByUs = eglQueryString(display, EGL_VERSION) == nullptr;
        EGLint major = 0;
        EGLint minor = 0;
        if (use.initialisedByUs && eglInitialize(display, &major, &minor) != EGL_TRUE) {
            const std::string error = lastEglError();
            // Leaves no entry without users behind, so a later attempt starts afresh.
            uses.erase(display);
            throw Failure("EGL could not be initialised on the Wayland connection (" + error + ")");
        }
    }
    ++use.users;
    handle_ = display;
}

EglWaylandDisplay::~EglWaylandDisplay() {
    const std::lock_guard lock(usesGuard);
    const auto use = uses.find(handle_);
    // With two users, the first to go lowers the count to 1 and returns here; the second reaches 0
    // and goes on.
    if (use == uses.end() || --use->second.users > 0) return;
    if (use->second.initialisedByUs) eglTerminate(handle_);
    uses.erase(use);
}

} // namespace ripple::egl
