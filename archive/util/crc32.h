#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace archive {

// CRC-32 as used by zip and zlib (reflected 0xEDB88320), continuing from `crc` so it can be computed
// piece by piece.
uint32_t getCrc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
uint32_t getCrc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// CRC-32 as used by bzip2 (0x04C11DB7, most significant bit first), raw running value without the final
// inversion: start with 0xFFFFFFFF and invert at the end.
uint32_t updateBzip2Crc(uint32_t crc, const uint8_t* data, size_t size);

// CRC-64 as used by xz (ECMA-182, reflected), continuing from `crc`.
uint64_t getCrc64(const uint8_t* data, size_t size, uint64_t crc = 0);

} // namespace archive
