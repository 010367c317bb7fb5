// Which instructions a FrameScaler makes its rows with: what the processor
// can run, the widest of them, and the one RIPPLE_SCALER forces.

#include "platform/qt/display/presenting/FrameScaler.h"

#include "platform/OneLine.h"
#include "platform/qt/display/presenting/ScalerKernels.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace ripple::qt {

namespace {

// Settles which instruction set to use and hands out its table of row loops. chosen passes the
// environment's setting to chosenBy, which compares it with the name of each entry here and falls
// back on best; both ask available what can run, and kernelsFor turns an answer into a table. A
// choice left out of this array could not be forced by name.
constexpr FrameScaler::Instructions kEveryChoice[] = {
    FrameScaler::Instructions::Portable, FrameScaler::Instructions::Avx2, FrameScaler::Instructions::Avx512Vbmi};

} // namespace

bool FrameScaler::available(Instructions instructions) {
    switch (instructions) {
    case Instructions::Portable: return true;
#if defined(__x86_64__)
    case Instructions::Avx2: return avx2Kernels() != nullptr && __builtin_cpu_supports("avx2") != 0;
    case Instructions::Avx512Vbmi:
        // AVX2 is required too: the AVX-512 table starts as a copy of the AVX2 one, keeps its
        // weighDown, addDown and roundSums, and lookUpAvx512 hands its last pixels to lookUpAvx2.
        return avx512Kernels() != nullptr && __builtin_cpu_supports("avx2") != 0 &&
               __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512vbmi") != 0;
#else
    case Instructions::Avx2:
    case Instructions::Avx512Vbmi: return false;
#endif
    }
    return false;
}

FrameScaler::Instructions FrameScaler::best() {
    static const Instructions found = available(Instructions::Avx512Vbmi) ? Instructions::Avx512Vbmi
                                      : available(Instructions::Avx2)     ? Instructions::Avx2
                                                                          : Instructions::Portable;
    return found;
}

// A setting that can't be honoured costs a note, never a failure: avx512 on a processor with only
// AVX2 reports the line and returns Avx2.
FrameScaler::Instructions FrameScaler::chosenBy(const char* setting, std::FILE* notes) {
    if (setting == nullptr || *setting == '\0') return best();
    for (const Instructions instructions : kEveryChoice) {
        if (std::string_view(setting) != nameOf(instructions)) continue;
        if (available(instructions)) return instructions;
        reportLine("ripple",
                   std::string("RIPPLE_SCALER=") + setting +
                       ": this processor cannot run those instructions; scaling with " + nameOf(best()),
                   notes);
        return best();
    }
    reportLine("ripple",
               std::string("RIPPLE_SCALER=") + setting + " is neither portable, avx2 nor avx512; scaling with " +
                   nameOf(best()),
               notes);
    return best();
}

FrameScaler::Instructions FrameScaler::chosen() {
    // Evaluated on the first call only, so later changes to the variable have no effect and a note
    // is written at most once.
    static const Instructions found = chosenBy(std::getenv("RIPPLE_SCALER"), stderr);
    return found;
}

// These are also the spellings chosenBy accepts, compared exactly: AVX2 in capitals matches none.
const char* FrameScaler::nameOf(Instructions instructions) {
    switch (instructions) {
    case Instructions::Portable: return "portable";
    case Instructions::Avx2: return "avx2";
    case Instructions::Avx512Vbmi: return "avx512";
    }
    return "portable";
}

// Only a table absent from the build falls back to the portable one. The processor isn't asked
// here, so pass a choice that available has accepted.
const ScalerKernels& FrameScaler::kernelsFor(Instructions instructions) {
    const ScalerKernels* wide = instructions == Instructions::Avx2         ? avx2Kernels()
                                : instructions == Instructions::Avx512Vbmi ? avx512Kernels()
                                                                           : nullptr;
    return wide != nullptr ? *wide : portableKernels();
}

} // namespace ripple::qt
