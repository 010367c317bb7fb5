/*
 * Draws one icon in two ways from the same constants: as SVG text and as a bitmap through
 * QPainter. Both paint the gradient tile first, then the rings, then the centre dot, each over
 * what came before. A changed constant reaches both pictures, but a new shape or a different order
 * has to be made in both functions.
 */
#include "tools/painters/icon/RippleIcon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

#include <array>

namespace ripple::tools {

namespace {

// Everything in the units of the 128 x 128 canvas.
constexpr double kCanvas = 128;
constexpr double kCentre = 64;
constexpr double kTileInset = 4;
constexpr double kTileCorner = 22;
constexpr const char* kTileTop = "#1b2a6b";
constexpr const char* kTileBottom = "#7a2f8f";

// The stroke straddles the radius: radius 54 with width 7 covers 50.5 to 57.5 from the centre,
// inside the tile's edge at 60.
struct Ring {
    double radius;
    double width;
    const char* colour;
};
// Outermost first, paling towards the edge as a wave fades.
constexpr std::array kRings = {
    Ring{54, 7, "#ffe9a8"},
    Ring{42, 6, "#ffc96b"},
    Ring{30, 5, "#ff9f4a"},
    Ring{18, 4, "#ff7a3d"},
};
constexpr double kDropRadius = 7;
constexpr const char* kDropColour = "#fff4d6";

// Gives a decimal point whatever the locale, as SVG needs, and no trailing zeros: 128 becomes
// "128".
QString number(double value) { return QString::number(value, 'g', 6); }

} // namespace

QByteArray RippleIcon::svg() {
    const QString tileSize = number(kCanvas - 2 * kTileInset);
    // The gradient's 0 to 1 span is relative to the rectangle's own box, matching the bitmap's run
    // from the tile's top to its bottom.
    QString text =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
                       "  <defs>\n"
                       "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
                       "      <stop offset=\"0\" stop-color=\"%2\"/>\n"
                       "      <stop offset=\"1\" stop-color=\"%3\"/>\n"
                       "    </linearGradient>\n"
                       "  </defs>\n"
                       "  <rect x=\"%4\" y=\"%4\" width=\"%5\" height=\"%5\" rx=\"%6\" fill=\"url(#sky)\"/>\n")
            .arg(number(kCanvas), QLatin1String(kTileTop), QLatin1String(kTileBottom), number(kTileInset), tileSize,
                 number(kTileCorner));
    for (const Ring& ring : kRings)
        text +=
            QStringLiteral("  <circle cx=\"%1\" cy=\"%1\" r=\"%2\" fill=\"none\" stroke=\"%3\" stroke-width=\"%4\"/>\n")
                .arg(number(kCentre), number(ring.radius), QLatin1String(ring.colour), number(ring.width));
    text += QStringLiteral("  <circle cx=\"%1\" cy=\"%1\" r=\"%2\" fill=\"%3\"/>\n</svg>\n")
                .arg(number(kCentre), number(kDropRadius), QLatin1String(kDropColour));
    return text.toUtf8();
}

// Expects a size of at least 1, which main checks.
QImage RippleIcon::image(int size) {
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the area outside the rounded tile is never
    // painted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing by a double keeps the fraction: size 48 scales by 0.375, so a width of 7 becomes
    // 2.625 pixels.
    painter.scale(size / kCanvas, size / kCanvas);

    const QRectF tile(kTileInset, kTileInset, kCanvas - 2 * kTileInset, kCanvas - 2 * kTileInset);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, QColor(QLatin1String(kTileTop)));
    sky.setColorAt(1, QColor(QLatin1String(kTileBottom)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(tile, kTileCorner, kTileCorner);

    const QPointF centre(kCentre, kCentre);
    // Without this the sky brush would still be set and fill each ring's inside.
    painter.setBrush(Qt::NoBrush);
    for (const Ring& ring : kRings) {
        painter.setPen(QPen(QColor(QLatin1String(ring.colour)), ring.width));
        painter.drawEllipse(centre, ring.radius, ring.radius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(kDropColour)));
    painter.drawEllipse(centre, kDropRadius, kDropRadius);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

} // namespace ripple::tools
