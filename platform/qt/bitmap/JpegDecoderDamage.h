#pragma once

// What the JPEG decoder's warnings say of the picture it made. The decoder
// does not fail on data that is cut short or corrupt: it warns, fills the
// rest with grey and returns a picture. Its warnings reach the reading's
// collected messages under Qt's JPEG category. It reports only its first
// warning of a picture, so a harmless one may hide a later one: cuts are
// settled before it runs, by the structure walk (every scan's data runs to
// the marker after it, the file to its end-of-image marker), and the fields
// sound files get wrong are put right in the decoder's copy (see
// JpegLayout::forDecoder) so that they cost no warning. A warning refuses
// the picture unless it is one of a few that speak of neither damaged nor
// missing data, listed in one place.

#include "platform/qt/bitmap/ImageReaderMessages.h"

#include <span>
#include <string>

namespace ripple::qt {

// Parts of the decoder's wording of the warnings that leave the picture whole.
std::span<const QLatin1StringView> harmlessJpegWarnings();

// The decoder's warning that refuses the picture, in its own words; empty
// if it had none.
std::string jpegDecoderDamage(const ImageReaderMessages& messages);

} // namespace ripple::qt
