#include "platform/OneLine.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ripple {

namespace {

// The length of the valid UTF-8 sequence at the start of text, or 0 when its
// first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF, a cut sequence).
std::size_t validSequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// Hands the escaped text to put, a piece at a time.
template <typename Put>
void escape(std::string_view text, Put put) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto escapeByte = [&](std::uint8_t b) {
        const char escaped[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
        put(std::string_view(escaped, 4));
    };
    while (!text.empty()) {
        const auto c = static_cast<std::uint8_t>(text.front());
        if (c < 0x80) {
            if (c == '\n') put("\\n");
            else if (c == '\r') put("\\r");
            else if (c == '\t') put("\\t");
            else if (c < 0x20 || c == 0x7F) escapeByte(c);
            else put(text.substr(0, 1));
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = validSequenceLength(text);
        // U+0080 to U+009F are control characters too; some terminals act on them.
        if (length == 0 || (length == 2 && c == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0)) {
            escapeByte(c);
            text.remove_prefix(1);
            continue;
        }
        put(text.substr(0, length));
        text.remove_prefix(length);
    }
}

} // namespace

std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    escape(text, [&](std::string_view piece) { line.append(piece); });
    return line;
}

void reportLine(std::string_view who, std::string_view message, std::FILE* stream) noexcept {
    // Written a buffer at a time under the stream's lock, so that another
    // thread's line cannot land inside this one.
    std::array<char, 1024> buffer{};
    std::size_t filled = 0;
    const auto put = [&](std::string_view piece) {
        if (filled + piece.size() > buffer.size()) {
            std::fwrite(buffer.data(), 1, filled, stream);
            filled = 0;
        }
        for (const char c : piece) buffer[filled++] = c;
    };
    ::flockfile(stream);
    escape(who, put);
    put(": ");
    escape(message, put);
    put("\n");
    std::fwrite(buffer.data(), 1, filled, stream);
    std::fflush(stream);
    ::funlockfile(stream);
}

} // namespace ripple
