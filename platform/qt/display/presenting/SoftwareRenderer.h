#pragma once

// Which OpenGL renderers run on the CPU, where the raster presenter is
// faster: the rule every OpenGL presenter follows when the choice is its own.

#include <string>

namespace ripple::qt {

// Mesa's renderers that run on the CPU (llvmpipe, softpipe, swrast), by the
// renderer's name as OpenGL gives it.
bool isSoftwareRenderer(const std::string& rendererName);

// Why such a renderer is not used, in one line.
std::string softwareRendererRefusal(const std::string& rendererName);

} // namespace ripple::qt
