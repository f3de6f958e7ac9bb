/*
 * Converts between raw bytes, code points and UTF-8 text. codesToString first has strictUtf8
 * validate the bytes and return them unchanged; if that yields nothing, or UTF-8 is not wanted, it
 * passes each byte to appendUtf8 as a code point of its own, so no byte sequence is refused.
 */
#include "archive/util/text.h"

namespace archive {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::optional<std::string> strictUtf8(std::span<const uint8_t> bytes) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below
        // 0x80, and is refused as overlong.
        uint32_t minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) cannot lead, and neither can 0xF8 or above.
            return std::nullopt;
        }
        // The last continuation byte sits at i + extra, so that index must exist before the loop
        // reads it.
        if (i + static_cast<size_t>(extra) >= n) {
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = bytes[i + k];
            if ((c & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // For C3 A9, cp starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
            cp = cp << 6 | (c & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return std::string(bytes.begin(), bytes.end());
}

std::string codesToString(std::span<const uint8_t> bytes, bool utf8) {
    if (utf8) {
        if (auto text = strictUtf8(bytes)) {
            return *text;
        }
    }
    std::string out;
    out.reserve(bytes.size());
    for (const uint8_t b : bytes) {
        appendUtf8(out, b);
    }
    return out;
}

} // namespace archive
