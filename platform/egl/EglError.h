#pragma once

// EGL's last error on this thread, by name, for the one line that says why a
// step failed.

#include <string>

namespace ripple::egl {

// "EGL_BAD_MATCH" and the like; an error EGL does not name, in hexadecimal.
std::string lastEglError();

} // namespace ripple::egl
