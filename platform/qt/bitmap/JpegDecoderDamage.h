#pragma once

// What the JPEG decoder's warnings say of the picture it made. The decoder
// does not fail on data that is cut short or corrupt: it warns, fills the
// rest with grey and returns a picture. Its warnings reach the reading's
// collected messages under Qt's JPEG category, and any of them refuses the
// picture but one: bytes it skipped to reach the end-of-image marker, by
// when it has decoded every scan and the picture is whole. The decoder
// reports only its first warning of a picture, so a harmless one may hide a
// cut that follows: every other one counts.

#include "platform/qt/bitmap/ImageReaderMessages.h"

#include <string>

namespace ripple::qt {

// The decoder's warning that refuses the picture, in its own words; empty
// if it had none.
std::string jpegDecoderDamage(const ImageReaderMessages& messages);

} // namespace ripple::qt
