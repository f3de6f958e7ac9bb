#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace archive {

// Reads a bitstream from its last byte towards its first, as Zstandard's entropy-coded streams are
// written. Bits are taken from the top of a 64-bit container; `consumed` counts the bits used.
struct ZstdBitReader {
    const uint8_t* at = nullptr;    // where the container was loaded from
    const uint8_t* limit = nullptr; // eight bytes after the stream's first: below it refills are exact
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
        const uint8_t* first = bytes + firstOffset;
        limit = first + 8;
        overflow = false;
        const uint8_t last = first[length - 1];
        if (last == 0) {
            return false;
        }
        if (length >= 8) {
            at = first + length - 8;
            container = load(at);
            valid = 64;
        } else {
            at = first;
            container = 0;
            for (size_t i = 0; i < length; ++i) {
                container |= uint64_t(first[i]) << (8 * (8 - length + i));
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

    [[gnu::always_inline]] inline void refill() {
        // Away from the stream's first bytes, at most 64 bits can have been used since the last refill.
        if (at >= limit && consumed <= 64) [[likely]] {
            at -= consumed >> 3;
            consumed &= 7;
            container = load(at);
            return;
        }
        refillNearStart();
    }

    // Inline as well: a call would take the reader's address and keep it out of registers.
    [[gnu::always_inline]] inline void refillNearStart() {
        if (consumed > valid) {
            overflow = true;
            consumed = valid;
            return;
        }
        const uint8_t* first = limit - 8;
        if (at == first) {
            return;
        }
        const size_t back = consumed / 8;
        if (static_cast<size_t>(at - first) >= back) {
            at -= back;
            consumed &= 7;
        } else {
            consumed -= static_cast<uint32_t>(8 * (at - first));
            at = first;
        }
        container = load(at);
    }

    // At the first byte with every valid bit used.
    bool finished() const { return !overflow && at == limit - 8 && consumed == valid; }
};

} // namespace archive
