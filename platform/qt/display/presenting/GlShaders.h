#pragma once

// The shaders of the OpenGL presenter, in the language both OpenGL 2.1 and
// OpenGL ES 2.0 accept, and how they are built. One program per depth of the
// front buffer and per way of scaling: "sharp" for a picture at least as
// large as its source, "area" for one that is smaller.

#include "platform/qt/display/presenting/GlCalls.h"

#include <cstdint>

namespace ripple::qt {

enum class GlScaling { Sharp, Area };

// The most source pixels a screen pixel may cover along one axis when the
// picture is reduced: the area program averages up to this many in each
// direction, so the reduction may go down to a scale of 1/(kGlAreaTexels - 1).
inline constexpr int kGlAreaTexels = 8;

// Where the vertex program takes the corners of the quad from.
inline constexpr GLuint kGlCornerAttribute = 0;

// Compiles and links the program for a front buffer of bitsPerPixel (8, 16
// or 32) and the given scaling; raises Failure with the compiler's log.
GLuint buildGlProgram(const GlCalls& gl, bool openGlEs, std::int32_t bitsPerPixel, GlScaling scaling);

} // namespace ripple::qt
