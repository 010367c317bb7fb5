#include "app/background/BackgroundStart.h"

#include "platform/OneLine.h"

namespace ripple {

int runOnLayerShell(const saver::BackgroundOptions&, const std::filesystem::path&, char**) {
    reportLine("ripple", "the Wayland wallpaper and screen saver are not built yet");
    return 1;
}

} // namespace ripple
