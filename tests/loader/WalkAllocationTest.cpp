// The structure walks keep nothing for each piece of a file: a file of two
// hundred thousand empty comments, chunks or sub-blocks costs them the
// allocations of one with a thousand.

#include "GifEncoder.h"
#include "LoaderTestSupport.h"
#include "PngEncoder.h"

#include "platform/qt/bitmap/GifStructure.h"
#include "platform/qt/bitmap/JpegStructure.h"
#include "platform/qt/bitmap/PngStructure.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <functional>

namespace ripple::test {
namespace {

// Between some pieces (more than a PNG's copy is made for) and many, the
// walk allocates no more.
constexpr std::size_t kSome = 1000;
constexpr std::size_t kMany = 200000;

std::size_t allocationsOf(const std::function<void()>& walk) {
    const AllocationCount count;
    walk();
    return count.count();
}

// A picture with its pieces, made once; the walk alone is counted.
void expectAllocationsIndependentOfPieces(const std::function<Bytes(std::size_t)>& file,
                                          const std::function<void(const Bytes&)>& walk) {
    const Bytes some = file(kSome);
    const Bytes many = file(kMany);
    EXPECT_EQ(allocationsOf([&] { walk(many); }), allocationsOf([&] { walk(some); }));
}

Bytes gifWithComment(std::size_t subBlocks) {
    GifPicture gif{1, 1, {{255, 0, 0}, {0, 0, 0}}, 0, {}, {}};
    Bytes comment{0xfe};
    for (std::size_t i = 0; i < subBlocks; ++i) comment.insert(comment.end(), {1, 'c'});
    comment.push_back(0);
    gif.extensions = {comment};
    GifImage image;
    image.width = 1;
    image.height = 1;
    image.indices = {0};
    gif.images = {image};
    return gif.encode();
}

Bytes jpegWithComments(std::size_t comments) {
    const Bytes plain = encodeWithQt(QImage(8, 8, QImage::Format_RGB32), "jpeg");
    Bytes file = cut(plain, 2);
    for (std::size_t i = 0; i < comments; ++i) file.insert(file.end(), {0xff, 0xfe, 0, 2});
    return file + slice(plain, 2, plain.size());
}

Bytes pngWithChunks(std::size_t chunks) {
    PngPicture picture{1, 1, 0, 8, false, {7}, {}, {}};
    std::vector<PngChunk> all = picture.chunks();
    all.insert(all.begin() + 1, chunks, PngChunk{"abCd", {}});
    return PngPicture::assemblePng(all);
}

TEST(WalkAllocations, GifSubBlocks) {
    expectAllocationsIndependentOfPieces(gifWithComment, [](const Bytes& b) { qt::checkGifLayout(b); });
}

TEST(WalkAllocations, JpegSegments) {
    expectAllocationsIndependentOfPieces(jpegWithComments, [](const Bytes& b) {
        const qt::JpegLayout layout = qt::checkJpegLayout(b);
        qt::jpegDecoderInput(b, layout);
    });
}

TEST(WalkAllocations, PngChunks) {
    expectAllocationsIndependentOfPieces(pngWithChunks, [](const Bytes& b) { qt::checkPngStructure(b); });
}

// The reader's copy is made in the walk that checks the file, not by a walk
// of its own: a file the copy is made for (chunks the reader has no use for
// past the limit, or a transparency chunk) costs the walk's allocations alone,
// as one that is handed over as it is.
TEST(WalkAllocations, PngCopyMadeInTheCheckingWalk) {
    const auto check = [](const Bytes& b) { return qt::checkPngStructure(b); };
    const Bytes shared = pngWithChunks(qt::kMaxPngUnneededChunks);
    ASSERT_TRUE(check(shared).decoderInput.isNull());
    PngPicture keyed{1, 1, 0, 8, false, {7}, {}, {0, 7}};
    for (const Bytes& copied : {pngWithChunks(qt::kMaxPngUnneededChunks + 1), keyed.encode()}) {
        ASSERT_FALSE(check(copied).decoderInput.isNull());
        EXPECT_EQ(allocationsOf([&] { check(copied); }), allocationsOf([&] { check(shared); }));
    }
}

} // namespace
} // namespace ripple::test
