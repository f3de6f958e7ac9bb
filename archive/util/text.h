#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace archive {

// Returns the bytes as text when they are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF), else nothing.
std::optional<std::string> strictUtf8(std::span<const uint8_t> bytes);

// Text from bytes: strict UTF-8 when `utf8` is set and the bytes allow it, otherwise one character per
// byte (code points 0 to 255). Text is returned as UTF-8.
std::string codesToString(std::span<const uint8_t> bytes, bool utf8 = true);

// Appends code point `cp` to `out` as UTF-8.
void appendUtf8(std::string& out, uint32_t cp);

} // namespace archive
