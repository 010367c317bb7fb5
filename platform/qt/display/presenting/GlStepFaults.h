#pragma once

// The steps that decide whether OpenGL shows frames, and what can make one
// of them fail as the platform would, so that every way of falling back to
// the raster presenter can be tested. The display passes one down from its
// options; without one, only the platform decides.

namespace ripple::qt {

// In the order they are taken.
enum class GlStep { MakeContext, BuildShaders, CheckFirstFrame, DrawFrame };

class GlStepFaults {
public:
    virtual ~GlStepFaults() = default;
    // Asked each time the step is taken.
    virtual bool fails(GlStep step) const = 0;
};

} // namespace ripple::qt
