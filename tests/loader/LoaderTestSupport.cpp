#include "LoaderTestSupport.h"

#include <QBuffer>

namespace ripple::test {

Bytes encodeWithQt(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

} // namespace ripple::test
