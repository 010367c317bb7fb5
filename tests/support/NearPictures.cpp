/*
 * Walks pictures pixel by pixel, either counting those whose colours stray too far or growing a
 * rectangle round those that are not black. Alpha plays no part in either.
 */
#include "tests/support/NearPictures.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace ripple::test {

::testing::AssertionResult nearPictures(const QImage& actual, const QImage& expected, int levels) {
    // Sizes come first because the loop reads both pictures at the same coordinates.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "the pictures differ in size: " << actual.width() << "x" << actual.height() << " against "
               << expected.width() << "x" << expected.height();
    std::int64_t apart = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            // One channel is enough to fail a pixel: with levels 1, red 200 against 201 passes,
            // 200 against 202 counts.
            if (std::abs(qRed(a) - qRed(e)) <= levels && std::abs(qGreen(a) - qGreen(e)) <= levels &&
                std::abs(qBlue(a) - qBlue(e)) <= levels)
                continue;
            if (apart++ == 0)
                first << std::hex << "at " << std::dec << x << "," << y << std::hex << ": " << a << " against " << e;
        }
    if (apart == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << apart << " pixels differ by more than " << levels << ", first "
                                         << first.str();
}

QRect inkedArea(const QImage& shot) {
    // Starts null, and a union with a null rectangle is the other one: pixels at 2,3 and 5,4 give
    // 4x2 at 2,3. An all-black picture returns it null.
    QRect inked;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFFu) != 0) inked |= QRect(x, y, 1, 1);
    return inked;
}

} // namespace ripple::test
