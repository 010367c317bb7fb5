#pragma once

// The program's icon: rings spreading from the centre of a dusk-coloured
// tile. One description gives both the scalable picture for the icon theme
// and the bitmaps, so the two never drift apart.

#include <QByteArray>
#include <QImage>

namespace ripple::tools {

class RippleIcon {
public:
    // The picture as SVG, drawn on a 128 x 128 canvas.
    static QByteArray svg();
    // The picture at size x size pixels, with a transparent surround.
    static QImage image(int size);
};

} // namespace ripple::tools
