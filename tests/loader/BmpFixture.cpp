#include "BmpFixture.h"

namespace ripple::test {

namespace {

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

} // namespace

Bytes BmpFixture::build() const {
    const bool core = headerSize == 12;
    const std::size_t entryBytes = core ? 3 : 4;
    const bool masksAfterHeader = headerSize == 40 && compression == 3;
    const std::size_t tableAt = 14 + headerSize + (masksAfterHeader ? 12 : 0);
    const auto offset = static_cast<std::uint32_t>(tableAt + palette.size() * entryBytes);
    const std::uint32_t pixelsAt = pixelOffset.value_or(offset);
    const auto total = static_cast<std::uint32_t>(std::max<std::size_t>(offset, pixelsAt) + pixels.size());

    Bytes b{'B', 'M'};
    put32(b, declaredSize.value_or(total));
    put32(b, 0);
    put32(b, pixelsAt);
    put32(b, headerSize);
    if (core) {
        put16(b, static_cast<std::uint32_t>(width));
        put16(b, static_cast<std::uint32_t>(height));
        put16(b, planes);
        put16(b, bitCount);
    } else {
        put32(b, static_cast<std::uint32_t>(width));
        put32(b, static_cast<std::uint32_t>(height));
        put16(b, planes);
        put16(b, bitCount);
        put32(b, compression);
        put32(b, imageSize.value_or(static_cast<std::uint32_t>(pixels.size())));
        put32(b, 2835);
        put32(b, 2835);
        put32(b, coloursUsed.value_or(static_cast<std::uint32_t>(palette.size())));
        put32(b, 0);
        if (headerSize >= 52)
            for (std::uint32_t m : masks) put32(b, m);
        b.resize(14 + headerSize, 0); // the rest of the larger headers: alpha mask, colour space, ...
        if (masksAfterHeader)
            for (std::uint32_t m : masks) put32(b, m);
    }
    b.resize(std::max<std::size_t>(b.size(), 14 + headerSize), 0);
    for (const Colour& c : palette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        if (!core) b.push_back(0);
    }
    b.resize(std::max<std::size_t>(b.size(), pixelsAt), 0);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes packRows(const std::vector<std::vector<std::uint32_t>>& rows, std::uint16_t bits, bool topDown) {
    Bytes out;
    const std::size_t height = rows.size();
    for (std::size_t i = 0; i < height; ++i) {
        const auto& row = rows[topDown ? i : height - 1 - i];
        Bytes packed((row.size() * bits + 31) / 32 * 4, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint32_t v = row[x];
            if (bits < 8) {
                const std::size_t bit = x * bits;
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
                    if (!nibbles)
                        data.push_back(static_cast<std::uint8_t>(row[x + k]));
                    else if (k % 2 == 0)
                        data.push_back(static_cast<std::uint8_t>(row[x + k] << 4));
                    else
                        data.back() |= static_cast<std::uint8_t>(row[x + k]);
                }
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
