/*
 * Turns a fixture into the bytes of a BMP file: encodeBmp writes the file, then build() overwrites
 * single header fields with the values set on the fixture, so a test can have a header that
 * disagrees with its contents.
 */
#include "tests/loader/BmpFixture.h"

#include "platform/LittleEndian.h"

namespace ripple::test {

namespace {

// Where the fields the fixture breaks are.
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kHeaderSizeAt = 14;
// The core header's width and height are 16-bit, not 32-bit, so its planes field comes 4 bytes
// earlier.
constexpr std::size_t kCorePlanesAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kImageSizeAt = 34;
constexpr std::size_t kResolutionAt = 38;
constexpr std::size_t kColoursUsedAt = 46;
constexpr std::size_t kImportantColoursAt = 50;

} // namespace

Bytes BmpFixture::build() const {
    Bytes b = encodeBmp(*this);
    const bool core = headerSize == kBmpCoreHeaderSize;
    const bool counts = headerSize >= kBmpInfoHeaderSize; // the header has the size and colour count fields
    if (pixelOffset) {
        // Pixels further out leave a gap of zeros after the colour table.
        const std::uint32_t natural = readLe32(b, kPixelOffsetAt);
        // With pixels at 54 and an offset of 60, six zeros go in at 54. A smaller offset moves
        // nothing; only the field changes.
        if (*pixelOffset > natural) b.insert(b.begin() + natural, *pixelOffset - natural, 0);
        writeLe32(b, kPixelOffsetAt, *pixelOffset);
        writeLe32(b, kFileSizeAt, static_cast<std::uint32_t>(b.size()));
    }
    // Comes after the offset step, which writes the real size and would undo this one.
    if (declaredSize) writeLe32(b, kFileSizeAt, *declaredSize);
    if (declaredHeaderSize) writeLe32(b, kHeaderSizeAt, *declaredHeaderSize);
    writeLe16(b, core ? kCorePlanesAt : kPlanesAt, planes);
    if (counts && coloursUsed) writeLe32(b, kColoursUsedAt, *coloursUsed);
    if (counts && imageSize) writeLe32(b, kImageSizeAt, *imageSize);
    if (counts && dotsPerMetre) {
        writeLe32(b, kResolutionAt, static_cast<std::uint32_t>(*dotsPerMetre));
        writeLe32(b, kResolutionAt + 4, static_cast<std::uint32_t>(*dotsPerMetre));
    }
    if (counts && importantColours) writeLe32(b, kImportantColoursAt, *importantColours);
    return b;
}

} // namespace ripple::test
