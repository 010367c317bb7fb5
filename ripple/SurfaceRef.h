#pragma once

#include "platform/DirectDraw.h"
#include "platform/Failure.h"

#include <string>

namespace ripple {

// Calling an operation on no surface fails like any other failed call.
inline DirectDrawSurface7& surfaceOf(const SurfacePtr& surface, const char* operation) {
    if (!surface) throw Failure(std::string(operation) + ": there is no surface");
    return *surface;
}

} // namespace ripple
