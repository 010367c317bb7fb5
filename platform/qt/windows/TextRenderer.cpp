#include "platform/qt/windows/TextRenderer.h"

#include "platform/qt/windows/BuiltInFont.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstring>

namespace ripple::qt {

namespace {

// A 16-pixel cell keeps the readout clear of the bottom edge of the smallest
// modes: its cell is 19 pixels high, drawn 20 pixels above the bottom.
constexpr int kPixelSize = 16;
constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text; a malformed sequence gives one
// replacement character per byte it skips.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07u;
    } else return kReplacement;
    const std::size_t start = i;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            i = start;
            return kReplacement;
        }
        c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    }
    return c > 0x10FFFF ? kReplacement : c;
}

// The value of colour as a pixel of a surface of that depth.
std::uint32_t pixelValue(Colour c, std::int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return nearestPaletteIndex(c);
    case 16: return std::uint32_t{c.r} >> 3 << 11 | std::uint32_t{c.g} >> 2 << 5 | std::uint32_t{c.b} >> 3;
    default: return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
}

// Pixels x0 to x1 - 1 of row y, which lie on the surface, set to value.
void fillSpan(MemorySurface& s, std::int64_t x0, std::int64_t x1, std::int64_t y, std::uint32_t value) {
    if (x0 >= x1) return;
    std::uint8_t* p = s.bits() + y * s.pitch() + x0 * s.bytesPerPixel();
    const auto count = static_cast<std::size_t>(x1 - x0);
    switch (s.bitsPerPixel()) {
    case 8: std::memset(p, static_cast<int>(value & 0xFFu), count); break;
    case 16: {
        const auto v = static_cast<std::uint16_t>(value);
        for (std::size_t i = 0; i < count; ++i) std::memcpy(p + 2 * i, &v, 2);
        break;
    }
    default:
        for (std::size_t i = 0; i < count; ++i) std::memcpy(p + 4 * i, &value, 4);
        break;
    }
}

} // namespace

TextRenderer& TextRenderer::instance() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw Failure("DrawText: text needs the Qt application to be running");
    // Never destroyed: a font must not outlive the application's font
    // database, and nothing is gained by freeing it at exit.
    static TextRenderer* const renderer = new TextRenderer;
    return *renderer;
}

TextRenderer::TextRenderer() {
    font_ = QFont(builtInFontFamily());
    font_.setPixelSize(kPixelSize);
    // No anti-aliasing, and no borrowing of missing characters from whatever
    // fonts this machine has.
    font_.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font_.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font_);
    ascent_ = metrics.ascent();
    lineHeight_ = metrics.height();
}

TextRenderer::Glyph TextRenderer::rasterise(char32_t c) const {
    const QString s = QString::fromUcs4(&c, 1);
    const QFontMetrics metrics(font_);
    Glyph g;
    g.advance = metrics.horizontalAdvance(s);
    // Room on every side for bearings and accents that leave the cell.
    const int pad = lineHeight_;
    QImage image(g.advance + 2 * pad, lineHeight_ + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(pad, pad + ascent_, s);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0) return g; // a space, or a character without ink
    Mask& ink = g.ink;
    ink.left = left - pad;
    ink.top = top - pad;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    ink.bits.resize(static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height));
    for (int y = 0; y < ink.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(top + y));
        for (int x = 0; x < ink.width; ++x)
            ink.bits[static_cast<std::size_t>(y * ink.width + x)] = qAlpha(row[left + x]) >= 128 ? 1 : 0;
    }
    g.outline = outlineOf(ink);
    ink.runs = runsOf(ink);
    g.outline.runs = runsOf(g.outline);
    return g;
}

TextRenderer::Mask TextRenderer::outlineOf(const Mask& ink) {
    // One pixel larger on every side than the ink.
    Mask outline;
    outline.left = ink.left - 1;
    outline.top = ink.top - 1;
    outline.width = ink.width + 2;
    outline.height = ink.height + 2;
    outline.bits.assign(static_cast<std::size_t>(outline.width) * static_cast<std::size_t>(outline.height), 0);
    const auto inked = [&ink](int x, int y) {
        return x >= 0 && y >= 0 && x < ink.width && y < ink.height &&
               ink.bits[static_cast<std::size_t>(y * ink.width + x)] != 0;
    };
    for (int y = 0; y < outline.height; ++y)
        for (int x = 0; x < outline.width; ++x) {
            // (x, y) of the outline is (x - 1, y - 1) of the ink.
            if (inked(x - 1, y - 1)) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) touches = inked(x - 1 + dx, y - 1 + dy);
            outline.bits[static_cast<std::size_t>(y * outline.width + x)] = touches ? 1 : 0;
        }
    return outline;
}

std::vector<TextRenderer::Run> TextRenderer::runsOf(const Mask& mask) {
    std::vector<Run> runs;
    for (std::int32_t y = 0; y < mask.height; ++y)
        for (std::int32_t x = 0; x < mask.width;) {
            const auto at = [&](std::int32_t px) { return mask.bits[static_cast<std::size_t>(y * mask.width + px)]; };
            if (at(x) == 0) {
                ++x;
                continue;
            }
            const std::int32_t start = x;
            while (x < mask.width && at(x) != 0) ++x;
            runs.push_back({start, y, x - start});
        }
    return runs;
}

const TextRenderer::Glyph& TextRenderer::glyph(char32_t c) {
    const bool ascii = c < asciiGlyphs_.size();
    if (ascii && asciiGlyphs_[c] != nullptr) return *asciiGlyphs_[c];
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) it = glyphs_.emplace(c, rasterise(c)).first;
    // The map's elements stay where they are as it grows.
    if (ascii) asciiGlyphs_[c] = &it->second;
    return it->second;
}

void TextRenderer::draw(MemorySurface& surface, std::int32_t x, std::int32_t y, std::string_view text, Colour colour,
                        bool transparent) {
    const std::uint32_t black = pixelValue(Colour{}, surface.bitsPerPixel());
    if (!transparent) {
        const std::int32_t w = surface.width(), h = surface.height();
        std::int64_t width = 0;
        for (std::size_t i = 0; i < text.size();) width += glyph(nextCodePoint(text, i)).advance;
        const std::int64_t x0 = std::max<std::int64_t>(x, 0), x1 = std::min<std::int64_t>(std::int64_t{x} + width, w);
        const std::int64_t y0 = std::max<std::int64_t>(y, 0),
                           y1 = std::min<std::int64_t>(std::int64_t{y} + lineHeight_, h);
        for (std::int64_t py = y0; py < y1; ++py) fillSpan(surface, x0, x1, py, black);
    }

    // Every outline before any ink: where one glyph's outline meets the next
    // glyph's ink, the ink wins.
    paint(surface, x, y, text, &Glyph::outline, black);
    paint(surface, x, y, text, &Glyph::ink, pixelValue(colour, surface.bitsPerPixel()));
}

void TextRenderer::paint(MemorySurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                         Mask Glyph::*part, std::uint32_t value) {
    const std::int32_t w = surface.width(), h = surface.height();
    std::int64_t pen = x;
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = glyph(nextCodePoint(text, i));
        const Mask& m = g.*part;
        const std::int64_t gx = pen + m.left, gy = std::int64_t{y} + m.top;
        for (const Run& run : m.runs) {
            // Clipped to the surface.
            const std::int64_t py = gy + run.y;
            if (py < 0 || py >= h) continue;
            const std::int64_t x0 = gx + run.x;
            fillSpan(surface, std::max<std::int64_t>(x0, 0), std::min<std::int64_t>(x0 + run.length, w), py, value);
        }
        pen += g.advance;
    }
}

} // namespace ripple::qt
