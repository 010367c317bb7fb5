#pragma once

// The one rule for transparency: a picture that declares it (an alpha
// channel, a transparent colour, a palette entry with alpha, a GIF's
// transparent index) is shown over black, the colour around the picture on
// the screen. Done before the picture is fitted, so that the colours stored
// under transparent pixels (often arbitrary) never bleed into their
// neighbours.

#include <QImage>

namespace ripple::qt {

// Each channel becomes colour * alpha / 255, rounded, from 8-bit channels;
// a picture without an alpha channel is returned as it is. A picture of
// 8-bit channels that nothing else holds is composited in place, without a
// copy of its pixels.
QImage compositeOverBlack(QImage picture);

} // namespace ripple::qt
