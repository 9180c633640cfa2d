/*
 * Checks and trims text by walking it one UTF-8 sequence at a time. Both public functions step by
 * the length sequenceAt returns and give up when it is 0; cleanName also refuses control
 * characters and remembers the last character end within the limit.
 */
#include "net/Names.h"

#include <cstdint>

namespace rh::net {
namespace {

/// Length of the well-formed UTF-8 sequence at text[i] and its code point, or 0 when ill-formed.
std::size_t sequenceAt(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    std::size_t length = 0;
    char32_t cp = 0, minimum = 0;
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which reads up to text[i + length - 1].
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 a two-byte
    // sequence must reach.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return length;
}

}  // namespace

bool validUtf8(std::string_view text) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::optional<std::string> cleanName(std::string_view text, std::size_t maxBytes) {
    std::size_t kept = 0;
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceAt(text, i, cp);
        if (n == 0) return std::nullopt;
        // Control characters would let a name rewrite the lines it is shown or logged in.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return std::nullopt;
        // The walk goes on past the limit, so bad bytes in the part cut off still refuse the whole
        // text. With maxBytes 4, "abc" and a two-byte character keep 3 bytes.
        if (i + n <= maxBytes) kept = i + n;
        i += n;
    }
    return std::string(text.substr(0, kept));
}

}  // namespace rh::net
