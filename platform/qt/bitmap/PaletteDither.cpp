#include "platform/qt/bitmap/PaletteDither.h"

#include "platform/DefaultPalette.h"

#include <algorithm>
#include <vector>

namespace ripple::qt {

namespace {

constexpr int kCubeStep = 51;
constexpr std::size_t kFirstGrey = 216;
constexpr std::size_t kGreyCount = 40;

int squaredDistance(Colour a, Colour b) {
    const int dr = int{a.r} - b.r;
    const int dg = int{a.g} - b.g;
    const int db = int{a.b} - b.b;
    return dr * dr + dg * dg + db * db;
}

// Levels are 51 apart, an odd step, so no channel value is ever halfway.
int nearestLevel(std::uint8_t v) { return (v + kCubeStep / 2) / kCubeStep; }

} // namespace

std::uint8_t nearestDefaultEntry(Colour c) {
    const Palette& p = defaultPalette();
    const std::size_t cube =
        static_cast<std::size_t>(36 * nearestLevel(c.r) + 6 * nearestLevel(c.g) + nearestLevel(c.b));
    // Distance to grey v grows with |v - mean|, so the extra greys' best is
    // the one nearest the mean; they ascend, so a search finds it.
    const int sum = c.r + c.g + c.b;
    const auto greys = p.begin() + kFirstGrey;
    auto above = std::lower_bound(greys, greys + kGreyCount, sum, [](const Colour& g, int s) { return 3 * g.r < s; });
    std::size_t grey = static_cast<std::size_t>(above - p.begin());
    if (above == greys + kGreyCount || (above != greys && sum - 3 * (above - 1)->r <= 3 * above->r - sum)) --grey;
    // On a tie the lower index wins, and every cube entry is below the greys.
    return static_cast<std::uint8_t>(squaredDistance(c, p[grey]) < squaredDistance(c, p[cube]) ? grey : cube);
}

void ditherToDefaultPalette(const QImage& picture, std::uint8_t* out, std::ptrdiff_t pitch) {
    const Palette& palette = defaultPalette();
    const int width = picture.width();
    const int height = picture.height();
    // Errors carried to this row and the next, in sixteenths, with a pixel of
    // margin on both sides so the edges need no special case.
    const std::size_t cells = static_cast<std::size_t>(width + 2) * 3;
    std::vector<int> current(cells, 0);
    std::vector<int> next(cells, 0);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        std::uint8_t* target = out + y * pitch;
        const bool leftToRight = y % 2 == 0;
        const int step = leftToRight ? 1 : -1;
        std::fill(next.begin(), next.end(), 0);
        for (int i = 0; i < width; ++i) {
            const int x = leftToRight ? i : width - 1 - i;
            const std::size_t cell = static_cast<std::size_t>(x + 1) * 3;
            const int wanted[3] = {qRed(row[x]), qGreen(row[x]), qBlue(row[x])};
            int value[3];
            for (int ch = 0; ch < 3; ++ch)
                value[ch] =
                    std::clamp(wanted[ch] + (current[cell + ch] + 8 * (current[cell + ch] < 0 ? -1 : 1)) / 16, 0, 255);
            const std::uint8_t index =
                nearestDefaultEntry({static_cast<std::uint8_t>(value[0]), static_cast<std::uint8_t>(value[1]),
                                     static_cast<std::uint8_t>(value[2])});
            target[x] = index;
            const Colour got = palette[index];
            const int error[3] = {value[0] - got.r, value[1] - got.g, value[2] - got.b};
            const std::size_t ahead = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cell) + 3 * step);
            const std::size_t behind = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cell) - 3 * step);
            for (int ch = 0; ch < 3; ++ch) {
                current[ahead + ch] += error[ch] * 7;
                next[behind + ch] += error[ch] * 3;
                next[cell + ch] += error[ch] * 5;
                next[ahead + ch] += error[ch] * 1;
            }
        }
        std::swap(current, next);
    }
}

} // namespace ripple::qt
