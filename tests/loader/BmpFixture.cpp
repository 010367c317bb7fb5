#include "BmpFixture.h"

#include "platform/LittleEndian.h"

namespace ripple::test {

namespace {

// Where the fields the fixture breaks are.
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kHeaderSizeAt = 14;
constexpr std::size_t kCorePlanesAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kImageSizeAt = 34;
constexpr std::size_t kColoursUsedAt = 46;

} // namespace

Bytes BmpFixture::build() const {
    Bytes b = encodeBmp(*this);
    const bool core = headerSize == kBmpCoreHeaderSize;
    if (pixelOffset) {
        // Pixels further out leave a gap of zeros after the colour table.
        const std::uint32_t natural = readLe32(b, kPixelOffsetAt);
        if (*pixelOffset > natural) b.insert(b.begin() + natural, *pixelOffset - natural, 0);
        writeLe32(b, kPixelOffsetAt, *pixelOffset);
        writeLe32(b, kFileSizeAt, static_cast<std::uint32_t>(b.size()));
    }
    if (declaredSize) writeLe32(b, kFileSizeAt, *declaredSize);
    if (declaredHeaderSize) writeLe32(b, kHeaderSizeAt, *declaredHeaderSize);
    writeLe16(b, core ? kCorePlanesAt : kPlanesAt, planes);
    if (!core && coloursUsed) writeLe32(b, kColoursUsedAt, *coloursUsed);
    if (!core && imageSize) writeLe32(b, kImageSizeAt, *imageSize);
    return b;
}

} // namespace ripple::test
