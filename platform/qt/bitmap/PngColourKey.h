#pragma once

// The transparent colour of a grey or colour PNG, applied by the loader
// rather than by Qt's reader: at 16 bits a channel the reader lays the
// picture out for four channels while its library delivers three, and the
// picture comes out squeezed into vertical stripes. So the key is taken out
// of the file before the reader sees it (by the structure check's copy) and applied here, the same way at
// every depth, by comparing samples at the picture's own precision.

#include "platform/qt/bitmap/PngStructure.h"

#include <QImage>

namespace ripple::qt {

// opaque is the picture read from the file without its key. Its pixels of
// the key's colour are black: a fully transparent pixel over black.
QImage applyColourKey(QImage opaque, const PngLayout& layout);

} // namespace ripple::qt
