#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace archive {

// The 64-byte block buffering and final padding SHA-1 and SHA-256 share: message bytes are gathered
// into blocks for the hash's compression function, and the end is padded with 0x80, zeros and the
// message length in bits, big-endian.
class HashBlocks {
public:
    // Starts over, as if `total` bytes (a multiple of 64) had been absorbed already.
    void reset(uint64_t total = 0) {
        _fill = 0;
        _total = total;
    }

    template <typename Compress>
    void update(const uint8_t* data, size_t size, Compress&& compress) {
        _total += size;
        while (size > 0) {
            if (_fill == 0 && size >= 64) {
                compress(data);
                data += 64;
                size -= 64;
                continue;
            }
            const size_t n = std::min<size_t>(64 - _fill, size);
            std::memcpy(_buffer + _fill, data, n);
            _fill += n;
            data += n;
            size -= n;
            if (_fill == 64) {
                compress(_buffer);
                _fill = 0;
            }
        }
    }

    // Pads and compresses the last block or two, then starts over.
    template <typename Compress>
    void finish(Compress&& compress) {
        const uint64_t bits = _total * 8;
        _buffer[_fill++] = 0x80;
        if (_fill > 56) {
            std::memset(_buffer + _fill, 0, 64 - _fill);
            compress(_buffer);
            _fill = 0;
        }
        std::memset(_buffer + _fill, 0, 56 - _fill);
        for (int i = 0; i < 8; ++i)
            _buffer[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        compress(_buffer);
        reset();
    }

private:
    uint8_t _buffer[64] = {};
    size_t _fill = 0;
    uint64_t _total = 0;
};

// Writes 32-bit words big-endian, as both digests are written.
inline void storeBigEndian(const uint32_t* words, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        out[4 * i] = static_cast<uint8_t>(words[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(words[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(words[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(words[i]);
    }
}

} // namespace archive
