/*
 * Chooses the routine that rewrites a frame. The processor is probed for the widest supported
 * path, a pinned path overrides that choice, and activeFrameKernel turns the result into a
 * function. The pin is shared by the whole process and read at each call, so a kernel fetched
 * earlier does not change with it.
 */
#include "ripple/detail/PixelPath.h"

#include "platform/Failure.h"
#include "ripple/RowKernels.h"

#include <string>

namespace ripple {

namespace detail {

namespace {

std::optional<PixelPath> pinned;

PixelPath bestAvailable() {
    if (pixelPathAvailable(PixelPath::Avx2)) return PixelPath::Avx2;
    if (pixelPathAvailable(PixelPath::Ssse3)) return PixelPath::Ssse3;
    return PixelPath::Scalar;
}

} // namespace

bool pixelPathAvailable(PixelPath path) {
    switch (path) {
    case PixelPath::Scalar: return true;
#if defined(RIPPLE_HAVE_X86_KERNELS)
    case PixelPath::Ssse3: return __builtin_cpu_supports("ssse3") != 0;
    case PixelPath::Avx2: return __builtin_cpu_supports("avx2") != 0;
#else
    case PixelPath::Ssse3:
    case PixelPath::Avx2: return false;
#endif
    }
    return false;
}

PixelPath activePixelPath() {
    // Probed at the first call only; the pin is looked at every time.
    static const PixelPath best = bestAvailable();
    return pinned.value_or(best);
}

void pinPixelPath(std::optional<PixelPath> path) {
    // Checked before the assignment, so a refused path leaves the former pin in force.
    if (path && !pixelPathAvailable(*path))
        throw Failure(std::string("pixel path ") + pixelPathName(*path) + " is not supported by this processor");
    pinned = path;
}

const char* pixelPathName(PixelPath path) {
    switch (path) {
    case PixelPath::Scalar: return "scalar";
    case PixelPath::Ssse3: return "ssse3";
    case PixelPath::Avx2: return "avx2";
    }
    return "unknown";
}

} // namespace detail

FrameKernel activeFrameKernel() {
    switch (detail::activePixelPath()) {
#if defined(RIPPLE_HAVE_X86_KERNELS)
    case detail::PixelPath::Avx2: return rewriteFrameAvx2;
    case detail::PixelPath::Ssse3: return rewriteFrameSsse3;
#endif
    // Scalar lands here, the one path reported as available in a build without the x86 kernels.
    default: return rewriteFrameScalar;
    }
}

} // namespace ripple
