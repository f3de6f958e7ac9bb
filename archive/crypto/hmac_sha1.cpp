/*
 * Computes keyed SHA-1 MACs and stretches passwords into key bytes with them. The constructor
 * absorbs the two padded key blocks once and saves both states, and finish resumes from them, so a
 * further message never hashes the key again. The derivation depends on this, as it runs one
 * object through all its iterations.
 */
#include "archive/crypto/hmac_sha1.h"

#include <algorithm>
#include <cstring>

namespace archive {

HmacSha1::HmacSha1(std::span<const uint8_t> key) {
    uint8_t block[64] = {};
    // A key over 64 bytes is replaced by its 20-byte digest; the rest of the block stays zero.
    if (key.size() > 64) {
        Sha1 digest;
        digest.update(key.data(), key.size());
        digest.finish(block);
    } else {
        std::copy(key.begin(), key.end(), block);
    }
    uint8_t pad[64];
    for (int i = 0; i < 64; ++i) {
        pad[i] = block[i] ^ 0x36;
    }
    _sha.reset();
    _sha.update(pad, 64);
    _inner = _sha.state();
    for (int i = 0; i < 64; ++i) {
        pad[i] = block[i] ^ 0x5C;
    }
    _sha.reset();
    _sha.update(pad, 64);
    _outer = _sha.state();
    _sha.restore(_inner, 64);
}

void HmacSha1::update(const uint8_t* data, size_t size) {
    _sha.update(data, size);
}

void HmacSha1::finish(uint8_t* mac) {
    uint8_t inner[20];
    _sha.finish(inner);
    // The 64 stands for the padded key block already in the saved state, which the length in the
    // final padding must include.
    _sha.restore(_outer, 64);
    _sha.update(inner, 20);
    _sha.finish(mac);
    _sha.restore(_inner, 64);
}

std::vector<uint8_t> pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                    size_t length) {
    HmacSha1 hmac(password);
    std::vector<uint8_t> out;
    for (uint32_t index = 1; out.size() < length; ++index) {
        const uint8_t counter[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                                    static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
        uint8_t u[20];
        hmac.update(salt.data(), salt.size());
        hmac.update(counter, 4);
        hmac.finish(u);
        uint8_t t[20];
        std::memcpy(t, u, 20);
        for (int i = 1; i < 1000; ++i) {
            hmac.update(u, 20);
            hmac.finish(u);
            for (int k = 0; k < 20; ++k) {
                t[k] ^= u[k];
            }
        }
        // The last block is cut to fit: length 50 takes 20, 20 and 10 bytes.
        const size_t take = std::min<size_t>(20, length - out.size());
        out.insert(out.end(), t, t + take);
    }
    return out;
}

} // namespace archive
