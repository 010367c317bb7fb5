#pragma once

// The picture the screen saver shows when nothing else can be shown: the
// user's own picture, otherwise the packaged one, chosen as a session
// chooses it.

#include <string>

namespace ripple {

// hackDirectory: where the screen-saver program is, <prefix>/libexec/xscreensaver;
// the packaged picture is beside the program in <prefix>/libexec/ripple.
std::string fallbackPicture(const std::string& hackDirectory);

} // namespace ripple
