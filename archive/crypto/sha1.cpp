#include "archive/crypto/sha1.h"

#include <algorithm>
#include <cstring>

namespace archive {
namespace {

inline uint32_t rol(uint32_t x, int n) {
    return x << n | x >> (32 - n);
}

} // namespace

void Sha1::reset() {
    _state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    _fill = 0;
    _total = 0;
}

void Sha1::restore(const State& state, uint64_t bytes) {
    _state = state;
    _fill = 0;
    _total = bytes;
}

void Sha1::block(const uint8_t* p) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
               p[4 * i + 3];
    }
    for (int i = 16; i < 80; ++i) {
        w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3], e = _state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f;
        uint32_t k;
        if (i < 20) {
            f = (b & c) | (~b & d), k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d, k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d, k = 0xCA62C1D6u;
        }
        const uint32_t t = rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rol(b, 30);
        b = a;
        a = t;
    }
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
    _state[4] += e;
}

void Sha1::update(const uint8_t* data, size_t size) {
    _total += size;
    while (size > 0) {
        if (_fill == 0 && size >= 64) {
            block(data);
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
            block(_buffer);
            _fill = 0;
        }
    }
}

void Sha1::finish(uint8_t* digest) {
    const uint64_t bits = _total * 8;
    // Padding: 0x80, zeros up to 56 bytes into a block, then the bit count; written straight into the
    // buffer (byte-by-byte updates made every short HMAC message several times slower).
    _buffer[_fill++] = 0x80;
    if (_fill > 56) {
        std::memset(_buffer + _fill, 0, 64 - _fill);
        block(_buffer);
        _fill = 0;
    }
    std::memset(_buffer + _fill, 0, 56 - _fill);
    for (int i = 0; i < 8; ++i) {
        _buffer[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    block(_buffer);
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = static_cast<uint8_t>(_state[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(_state[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(_state[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(_state[i]);
    }
    reset();
}

} // namespace archive
