#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace archive {

// An entry name from its raw bytes: strict UTF-8 when valid, else code page 437 (the language-encoding
// flag is not consulted). Returned as UTF-8.
std::string decodeZipName(std::span<const uint8_t> raw);

} // namespace archive
