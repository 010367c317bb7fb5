/*
 * Recognises a CPU renderer by searching its lower-cased name for known fragments, and words the
 * refusal that quotes the name.
 */
#include "platform/qt/display/presenting/SoftwareRenderer.h"

#include <algorithm>
#include <cctype>

namespace ripple::qt {

bool isSoftwareRenderer(const std::string& rendererName) {
    std::string name = rendererName;
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Fragments must be lower case to match; an empty name matches none.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

std::string softwareRendererRefusal(const std::string& rendererName) {
    return "OpenGL runs on the CPU here (" + rendererName + "), where the raster presenter is faster";
}

} // namespace ripple::qt
