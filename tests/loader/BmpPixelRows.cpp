/*
 * Turns top-down rows of pixel values into BMP pixel data, either packed at a fixed depth or
 * run-length coded. Both functions take rows in the same form, share no state and return a fresh
 * buffer, so one picture can go through either. Rows come out bottom-up, except from packRows when
 * topDown is set.
 */
#include "tests/loader/BmpPixelRows.h"

namespace ripple::test {

using Bytes = std::vector<std::uint8_t>;

Bytes packRows(const std::vector<std::vector<std::uint32_t>>& rows, std::uint16_t bits, bool topDown) {
    Bytes out;
    const std::size_t height = rows.size();
    for (std::size_t i = 0; i < height; ++i) {
        const auto& row = rows[topDown ? i : height - 1 - i];
        // Each row is rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 16
        // bytes, the last one zero.
        Bytes packed((row.size() * bits + 31) / 32 * 4, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint32_t v = row[x];
            if (bits < 8) {
                const std::size_t bit = x * bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. A value wider than bits would spill into its neighbour.
                packed[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
            } else {
                for (std::size_t k = 0; k < bits / 8u; ++k)
                    packed[x * bits / 8 + k] = static_cast<std::uint8_t>(v >> (8 * k));
            }
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

Bytes encodeRunLength(const std::vector<std::vector<std::uint32_t>>& rows, bool nibbles) {
    Bytes out;
    for (std::size_t i = rows.size(); i-- > 0;) {
        const auto& row = rows[i];
        std::size_t x = 0;
        while (x < row.size()) {
            std::size_t same = 1;
            while (x + same < row.size() && row[x + same] == row[x]) ++same;
            if (same >= 2) {
                out.push_back(static_cast<std::uint8_t>(same));
                out.push_back(static_cast<std::uint8_t>(nibbles ? row[x] << 4 | row[x] : row[x]));
                x += same;
                continue;
            }
            std::size_t literal = 1; // up to the next pair of equal neighbours
            while (x + literal < row.size() &&
                   !(x + literal + 1 < row.size() && row[x + literal] == row[x + literal + 1]))
                ++literal;
            // After a zero byte the counts 0, 1 and 2 are escapes (end of line, end of bitmap,
            // jump), so one or two lone pixels go out as encoded runs of one.
            if (literal < 3) {
                for (std::size_t k = 0; k < literal; ++k) {
                    out.push_back(1);
                    out.push_back(static_cast<std::uint8_t>(nibbles ? row[x + k] << 4 : row[x + k]));
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(literal));
                Bytes data;
                for (std::size_t k = 0; k < literal; ++k) {
                    if (!nibbles) data.push_back(static_cast<std::uint8_t>(row[x + k]));
                    else if (k % 2 == 0) data.push_back(static_cast<std::uint8_t>(row[x + k] << 4));
                    else data.back() |= static_cast<std::uint8_t>(row[x + k]);
                }
                // An absolute run must fill whole 16-bit words: five nibbles take 3 bytes and get
                // a fourth.
                if (data.size() % 2 != 0) data.push_back(0);
                out.insert(out.end(), data.begin(), data.end());
            }
            x += literal;
        }
        if (i > 0) out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

} // namespace ripple::test
