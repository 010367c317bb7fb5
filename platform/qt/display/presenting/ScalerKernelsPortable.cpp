/*
 * Gathers the plain row loops into one table of kernels; its two composed entries are built from
 * loops the table also lists singly.
 */
#include "platform/qt/display/presenting/ScalerRowsPortable.h"

namespace ripple::qt {

const ScalerKernels& portableKernels() {
    // Entries go by position, so their order must follow ScalerKernels.
    static const ScalerKernels portable{lookUpPlain,      lookUpWithBlendsComposed<lookUpPlain, blendAcrossPlain>,
                                        blendAcrossPlain, spreadPlain,
                                        weighDownPlain,   addDownPlain,
                                        roundSumsPlain,   copyRowPlain,
                                        blendDownPlain,   writeRowsComposed<spreadPlain, copyRowPlain, blendDownPlain>};
    return portable;
}

} // namespace ripple::qt
