#pragma once

// What the loader's tests share: loading fixture bytes and reading pixels
// back out of the surface.

#include "BmpFixture.h"
#include "BmpPixelRows.h"

#include "platform/MemorySurface.h"
#include "platform/qt/bitmap/BitmapLoaderDetail.h"

#include <QImage>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace ripple::test {

inline const std::string kFixtureName = "fixture.bmp";

inline std::shared_ptr<MemorySurface> load(const Bytes& file, std::int32_t width, std::int32_t height,
                                           std::int32_t bitsPerPixel) {
    return qt::detail::loadBitmapFromBytes(file, kFixtureName, width, height, bitsPerPixel);
}

// The colour of (x, y) of a 32-bit surface.
inline Colour pixel32(const MemorySurface& s, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = s.bits() + y * s.pitch() + x * 4;
    return {p[2], p[1], p[0]};
}

inline std::uint8_t pixel8(const MemorySurface& s, std::int32_t x, std::int32_t y) {
    return s.bits()[y * s.pitch() + x];
}

// Encodes a Qt image as a file of the given format (png, jpeg, ...).
Bytes encodeWithQt(const QImage& image, const char* format);

// Byte surgery on files.
Bytes operator+(Bytes a, const Bytes& b);
Bytes slice(const Bytes& b, std::size_t from, std::size_t to);
// The first size bytes of b.
Bytes cut(const Bytes& b, std::size_t size);

// The failure a load of the file (at 16 x 16, 32 bits) raises, or "loaded".
std::string refusal(const Bytes& file);

// A broken file and the reason it is refused for, for tables of cases.
struct FaultCase {
    std::string name;
    std::function<Bytes()> file;
    std::string reason;
};

inline std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

} // namespace ripple::test
