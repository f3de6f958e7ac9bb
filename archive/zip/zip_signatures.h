#pragma once

#include "archive/util/input_memory_stream.h"

#include <cstdint>

namespace archive {

namespace zip_signatures {
constexpr uint32_t localFileHeader = 0x04034B50;
constexpr uint32_t centralFileHeader = 0x02014B50;
constexpr uint32_t endOfCentralDirectory = 0x06054B50;
constexpr uint32_t zip64Locator = 0x07064B50;
constexpr uint32_t zip64EndOfCentralDirectory = 0x06064B50;
constexpr uint32_t dataDescriptor = 0x08074B50;
} // namespace zip_signatures

// The little-endian 32-bit value at `at`, or 0 when it does not fit.
inline uint32_t readLe32(ByteSpan bytes, int64_t at) {
    if (at < 0 || at + 4 > static_cast<int64_t>(bytes.size())) {
        return 0;
    }
    const auto i = static_cast<size_t>(at);
    return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
           uint32_t(bytes[i + 3]) << 24;
}

} // namespace archive
