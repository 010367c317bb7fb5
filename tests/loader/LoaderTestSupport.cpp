/*
 * Builds fixture bytes, by encoding a Qt image or by joining and cutting byte strings, and reduces
 * a load to the text of the Failure it raises.
 */
#include "LoaderTestSupport.h"

#include "platform/Failure.h"

#include <QBuffer>

namespace ripple::test {

Bytes encodeWithQt(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The range is half open and must lie within b, with from no greater than to.
Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes cut(const Bytes& b, std::size_t size) { return slice(b, 0, size); }

std::string refusal(const Bytes& file) {
    try {
        load(file, 16, 16, 32);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "loaded";
}

} // namespace ripple::test
