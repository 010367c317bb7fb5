/*
 * Puts GIF files together from byte buffers. encode() writes head(), then for each image
 * imageHead() and the codes from imageCodes() cut up by subBlocks(), and closes with the trailer
 * byte. The code size written before an image and the one its indices are coded with both come
 * from codeSizeOf(), so they agree unless ready-made codes are supplied. lzwEncode() and lzwRun()
 * each fill a BitPacker of their own, and no state is kept between calls.
 */
#include "tests/loader/GifEncoder.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ripple::test {

namespace {

// The size field of a colour table: it holds 2^(field + 1) entries.
std::uint8_t tableSizeField(std::size_t entries) {
    // Finds the smallest table that holds all entries: 2 give field 0, 3 or 4 give 1, and 256 give
    // 7, the most that the field's three bits can say.
    std::uint8_t field = 0;
    while ((std::size_t{2} << field) < entries) ++field;
    return field;
}

void putTable(Bytes& out, const std::vector<Colour>& colours) {
    // The file can only state power-of-two sizes, so the rest is filled with black: 3 colours are
    // written as 4 entries, 12 bytes.
    const std::size_t entries = std::size_t{2} << tableSizeField(colours.size());
    for (std::size_t i = 0; i < entries; ++i) {
        const Colour c = i < colours.size() ? colours[i] : Colour{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

// The LZW minimum code size of an image drawn from the picture's colours.
int codeSizeOf(const GifImage& image, const std::vector<Colour>& globalColours) {
    if (image.minimumCodeSize) return *image.minimumCodeSize;
    const std::vector<Colour>& table = image.colours.empty() ? globalColours : image.colours;
    // GIF allows no code size below 2, so a two-colour table still gets 2; 256 colours get 8.
    return std::max(2, tableSizeField(table.size()) + 1);
}

// Joins codes of varying width into bytes, lowest bits first. Codes 4, 0 and 5 at 3 bits each make
// 0x144, so 0x44 goes out and finish() adds 0x01.
class BitPacker {
public:
    void put(std::uint32_t code, int bits) {
        // At most 7 bits are left over from earlier calls, so even a 12-bit code fits in the
        // buffer. The code must fit in bits, or it would run into the next one.
        buffer_ |= code << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    Bytes finish() {
        // The last bits go out as a byte with zeros on top. The buffer is not reset, so this
        // belongs once, after the last put().
        if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_));
        return bytes_;
    }

private:
    Bytes bytes_;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

} // namespace

Bytes lzwEncode(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool endCode) {
    const std::uint32_t clear = 1u << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> table;
    int bits = minimumCodeSize + 1;
    std::uint32_t next = end + 1;
    BitPacker out;
    out.put(clear, bits);
    if (indices.empty()) {
        if (endCode) out.put(end, bits);
        return out.finish();
    }
    // Codes below clear stand for single indices, so an index can serve as the first prefix
    // without a table entry.
    std::uint32_t prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto found = table.find({prefix, indices[i]});
        if (found != table.end()) {
            // The known run grows by one index and nothing is written until it no longer matches,
            // so each code covers the longest run in the table.
            prefix = found->second;
            continue;
        }
        out.put(prefix, bits);
        table[{prefix, indices[i]}] = next++;
        // The decoder learns each entry one code later, so the width grows
        // once the entry just made no longer fits.
        if (next > (1u << bits) && bits < 12) ++bits;
        if (next == 4096) {
            // Code 4095 was the last that 12 bits can hold. The clear code still goes out at the
            // old width, and the decoder starts afresh after reading it.
            out.put(clear, bits);
            table.clear();
            bits = minimumCodeSize + 1;
            next = end + 1;
        }
        prefix = indices[i];
    }
    // The loop always leaves one run unwritten, even when there is only a single index.
    out.put(prefix, bits);
    if (endCode) out.put(end, bits);
    return out.finish();
}

Bytes lzwRun(std::uint64_t pixels, int minimumCodeSize) {
    const std::uint32_t clear = 1u << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    BitPacker out;
    int bits = minimumCodeSize + 1;
    out.put(clear, bits);
    out.put(0, bits);
    std::uint64_t coded = 1;
    std::uint64_t length = 1;
    std::uint32_t next = end + 1;
    while (coded < pixels) {
        if (next < 4096) {
            // The entry the decoder is about to learn: the run so far and one more.
            out.put(next, bits);
            // The codes cover 1, 2, 3 and so on pixels, so the total can pass the number asked
            // for: 5 pixels give 1 + 2 + 3 = 6.
            coded += ++length;
            // Widens one entry earlier than lzwEncode, because the next code written is the new
            // entry itself: after 7 in 3 bits comes 8, which needs 4.
            if (++next == (1u << bits) && bits < 12) ++bits;
        } else {
            // The table is full and no clear code is sent, so 4095 keeps its meaning and adds the
            // same length each time.
            out.put(4095, 12);
            coded += length;
        }
    }
    out.put(end, bits);
    return out.finish();
}

Bytes subBlocks(const Bytes& data, std::size_t blockSize) {
    Bytes out;
    // With 255 to a block, 600 bytes become blocks of 255, 255 and 90. blockSize must be from 1 to
    // 255: the length is a single byte, and 0 would never advance.
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t n = std::min(blockSize, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
}

Bytes GifPicture::head() const {
    Bytes out{'G', 'I', 'F', '8', static_cast<std::uint8_t>(version87a ? '7' : '9'), 'a'};
    appendLe16(out, width);
    appendLe16(out, height);
    // The top bit announces a colour table and the low three give its size, so four colours make
    // 0xf1.
    out.push_back(colours.empty() ? 0 : static_cast<std::uint8_t>(0x80 | 0x70 | tableSizeField(colours.size())));
    out.push_back(background);
    out.push_back(0);
    if (!colours.empty()) putTable(out, colours);
    for (const Bytes& extension : extensions) {
        // Only the introducer is added here; each extension has to bring its label, its sub-blocks
        // and their closing zero.
        out.push_back(0x21);
        out.insert(out.end(), extension.begin(), extension.end());
    }
    return out;
}

Bytes GifPicture::imageHead(const GifImage& image) const {
    Bytes out;
    // A delay of zero that was set still writes the extension, since what counts is whether the
    // optional holds a value.
    if (image.delay || image.transparentIndex || image.disposal != 0) {
        const std::uint16_t delay = image.delay.value_or(0);
        out = {0x21,
               0xf9,
               4,
               static_cast<std::uint8_t>(image.disposal << 2 | (image.transparentIndex ? 1 : 0)),
               static_cast<std::uint8_t>(delay),
               static_cast<std::uint8_t>(delay >> 8),
               image.transparentIndex.value_or(0),
               0};
    }
    out.push_back(0x2c);
    appendLe16(out, image.left);
    appendLe16(out, image.top);
    appendLe16(out, image.width);
    appendLe16(out, image.height);
    out.push_back(static_cast<std::uint8_t>((image.colours.empty() ? 0 : 0x80 | tableSizeField(image.colours.size())) |
                                            (image.interlaced ? 0x40 : 0)));
    if (!image.colours.empty()) putTable(out, image.colours);
    out.push_back(static_cast<std::uint8_t>(codeSizeOf(image, colours)));
    return out;
}

Bytes GifPicture::imageCodes(const GifImage& image) const {
    if (!image.lzw.empty()) return image.lzw;
    if (!image.interlaced) return lzwEncode(image.indices, codeSizeOf(image, colours), image.endCode);
    // Rows are put in the order of the four passes before coding: for a height of 8 that is 0, 4,
    // 2, 6, 1, 3, 5, 7. The indices must cover the full width times height.
    std::vector<std::uint8_t> passes;
    for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
        for (int y = first; y < image.height; y += step)
            passes.insert(passes.end(), image.indices.begin() + y * image.width,
                          image.indices.begin() + (y + 1) * image.width);
    return lzwEncode(passes, codeSizeOf(image, colours), image.endCode);
}

Bytes GifPicture::encode() const {
    Bytes out = head();
    for (const GifImage& image : images) {
        const Bytes start = imageHead(image);
        const Bytes data = subBlocks(imageCodes(image));
        out.insert(out.end(), start.begin(), start.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(0x3b);
    return out;
}

} // namespace ripple::test
