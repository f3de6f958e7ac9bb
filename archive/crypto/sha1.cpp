/*
 * Folds a message into five state words, 64 bytes at a time. HashBlocks gathers the bytes and
 * calls back into block for each full one, in update as well as for the padding in finish.
 */
#include "archive/crypto/sha1.h"

namespace archive {
namespace {

// Needs n from 1 to 31, since a shift by 32 is undefined; the calls here pass 1, 5 and 30.
inline uint32_t rol(uint32_t x, int n) {
    return x << n | x >> (32 - n);
}

} // namespace

void Sha1::reset() {
    _state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    _blocks.reset();
}

// The buffer restarts empty, so the state must come from a block boundary; the byte count only
// feeds the length in the padding.
void Sha1::restore(const State& state, uint64_t bytes) {
    _state = state;
    _blocks.reset(bytes);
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
    _blocks.update(data, size, [this](const uint8_t* p) { block(p); });
}

void Sha1::finish(uint8_t* digest) {
    _blocks.finish([this](const uint8_t* p) { block(p); });
    // Read after the padding has been compressed and before reset overwrites the state.
    storeBigEndian(_state.data(), 5, digest);
    reset();
}

} // namespace archive
