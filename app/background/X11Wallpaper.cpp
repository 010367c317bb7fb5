#include "app/background/BackgroundStart.h"

#include "platform/OneLine.h"

namespace ripple {

int runX11Wallpaper(const saver::BackgroundOptions&, const std::filesystem::path&, char**) {
    reportLine("ripple", "the X11 wallpaper is not built yet");
    return 1;
}

} // namespace ripple
