#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace archive {

// Reads a bitstream from its last byte towards its first, as Zstandard's entropy-coded streams are
// written. Bits are taken from the top of a 64-bit container; `consumed` counts the bits used.
struct ZstdBitReader {
    const uint8_t* data = nullptr;
    size_t first = 0;  // offset of the stream's first byte
    size_t offset = 0; // where the container was loaded from
    uint64_t container = 0;
    uint32_t consumed = 0;
    uint32_t valid = 64; // 64, or 8 x length for a stream shorter than 8 bytes
    bool overflow = false;

    static uint64_t load(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }

    // False when the stream cannot be read: empty, or its last byte holds no end mark.
    bool start(const uint8_t* bytes, size_t firstOffset, size_t length) {
        if (length == 0) {
            return false;
        }
        data = bytes;
        first = firstOffset;
        overflow = false;
        const uint8_t last = bytes[firstOffset + length - 1];
        if (last == 0) {
            return false;
        }
        if (length >= 8) {
            offset = firstOffset + length - 8;
            container = load(bytes + offset);
            valid = 64;
        } else {
            offset = firstOffset;
            container = 0;
            for (size_t i = 0; i < length; ++i) {
                container |= uint64_t(bytes[firstOffset + i]) << (8 * (8 - length + i));
            }
            valid = static_cast<uint32_t>(8 * length);
        }
        consumed = static_cast<uint32_t>(__builtin_clz(last) - 24) + 1;
        return true;
    }

    // The next n bits (0 to 56); past the container's end the result is meaningless but harmless.
    uint64_t peek(uint32_t n) const { return ((container << (consumed & 63)) >> 1) >> ((63 - n) & 63); }
    uint64_t read(uint32_t n) {
        const uint64_t v = peek(n);
        consumed += n;
        return v;
    }

    void refill() {
        // Away from the stream's first bytes, at most 64 bits can have been used since the last refill.
        if (offset - first >= 8 && consumed <= 64) [[likely]] {
            offset -= consumed >> 3;
            consumed &= 7;
            container = load(data + offset);
            return;
        }
        if (consumed > valid) {
            overflow = true;
            consumed = valid;
            return;
        }
        if (offset == first) {
            return;
        }
        const size_t back = consumed / 8;
        if (offset - first >= back) {
            offset -= back;
            consumed &= 7;
        } else {
            consumed -= static_cast<uint32_t>(8 * (offset - first));
            offset = first;
        }
        container = load(data + offset);
    }

    // At the first byte with every valid bit used.
    bool finished() const { return !overflow && offset == first && consumed == valid; }
};

} // namespace archive
