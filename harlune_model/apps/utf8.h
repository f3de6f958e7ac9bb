#pragma once

#include "platform/text/ecma_text.h"

#include <cstddef>
#include <string_view>

// Walking UTF-8 text by code point. A byte that does not start a valid sequence counts as one
// character U+FFFD, so damaged text never stops a reader.
namespace harlune::utf8 {

struct Point {
    char32_t code = 0;
    std::size_t size = 1;
};

inline Point decode(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t size = 0;
    char32_t code = 0;
    if ((b0 & 0xE0) == 0xC0) {
        size = 2;
        code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        size = 3;
        code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        size = 4;
        code = b0 & 0x07;
    } else {
        return {0xFFFD, 1};
    }
    if (i + size > text.size())
        return {0xFFFD, 1};
    for (std::size_t k = 1; k < size; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return {0xFFFD, 1};
        code = (code << 6) | (b & 0x3F);
    }
    return {code, size};
}

// Start of the character that ends just before `end`.
inline std::size_t previous(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    std::size_t steps = 0;
    while (start > 0 && steps < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
        ++steps;
    }
    // Only a well-formed sequence that ends exactly here counts; otherwise the last byte stands alone.
    if (start + decode(text, start).size != end)
        return end - 1;
    return start;
}

// ECMAScript white space.
inline bool isSpace(char32_t c) {
    return platform::ecma::isSpaceCode(c);
}

} // namespace harlune::utf8
