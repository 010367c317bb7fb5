/*
 * Makes striped palette pictures for the program to show, counts log lines by their opening text,
 * and watches a window until its pixels differ from a first reading.
 */
#include "tests/saver/SaverTestPictures.h"

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"

#include <algorithm>
#include <chrono>

namespace ripple::test {

void writeStripes(const std::filesystem::path& path, Colour first, Colour second) {
    OwnedByteGrid grid(64, 48);
    for (std::int32_t y = 0; y < 48; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            grid.view()(x, y) = nearestPaletteIndex((x / 8) % 2 == 0 ? first : second);
    writeIndexedBmp(path, grid.view(), defaultPalette());
}

int linesStartingWith(const std::string& text, const std::string& start) {
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // The compare is anchored at the line's start; a last line without a newline counts too.
        count += text.compare(at, start.size(), start) == 0 ? 1 : 0;
        at = end + 1;
    }
    return count;
}

// Later readings are compared with the first, not with the one before.
bool animates(XDisplay& x, std::uint32_t window) {
    const Pixels first = x.read(window);
    return eventually([&] { return x.read(window) != first; }, std::chrono::seconds(30));
}

} // namespace ripple::test
