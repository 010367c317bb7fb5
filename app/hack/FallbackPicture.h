#pragma once

// The picture the screen saver shows when nothing else can be shown.

#include <string>

namespace ripple {

// hackDirectory: where the screen-saver program is, <prefix>/libexec/xscreensaver;
// the packaged picture is beside the program in <prefix>/libexec/ripple.
std::string fallbackPicture(const std::string& hackDirectory);

} // namespace ripple
