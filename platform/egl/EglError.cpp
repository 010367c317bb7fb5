/*
 * Takes the calling thread's pending EGL error and turns it into text for failure messages.
 */
#include "platform/egl/EglError.h"

#include <EGL/egl.h>

#include <array>
#include <cstdio>

namespace ripple::egl {

std::string lastEglError() {
    // Reading the error also resets it, so a second call straight afterwards would answer
    // EGL_SUCCESS.
    const EGLint error = eglGetError();
    // In the order of their codes, from EGL_SUCCESS (0x3000) on.
    static constexpr std::array<const char*, 15> kNames = {
        "EGL_SUCCESS",       "EGL_NOT_INITIALIZED", "EGL_BAD_ACCESS",        "EGL_BAD_ALLOC",
        "EGL_BAD_ATTRIBUTE", "EGL_BAD_CONFIG",      "EGL_BAD_CONTEXT",       "EGL_BAD_CURRENT_SURFACE",
        "EGL_BAD_DISPLAY",   "EGL_BAD_MATCH",       "EGL_BAD_NATIVE_PIXMAP", "EGL_BAD_NATIVE_WINDOW",
        "EGL_BAD_PARAMETER", "EGL_BAD_SURFACE",     "EGL_CONTEXT_LOST"};
    // The distance from EGL_SUCCESS is the index: 0x3009 gives 9, EGL_BAD_MATCH. Codes outside the
    // table are printed in hexadecimal below.
    if (error >= EGL_SUCCESS && error < EGL_SUCCESS + static_cast<EGLint>(kNames.size()))
        return kNames[static_cast<std::size_t>(error - EGL_SUCCESS)];
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(error));
    return text;
}

} // namespace ripple::egl
