/*
 * Applies AES in counter mode to a buffer in place. The constructor expands the key into
 * _roundKeys and stores the starting counter; process then XORs the data with _keystream and calls
 * refill when its 32 bytes are used up. refill encrypts successive counter values through
 * encryptBlock. _counter and _used carry the position between calls, so pieces must be processed
 * in stream order.
 */
#include "archive/crypto/aes_ctr.h"

#include "archive/util/archive_exception.h"

#include <array>
#include <cstring>

namespace archive {
namespace {

// Multiplies in AES's field by shift and add, where add is XOR. A bit shifted out of the top is
// folded back with 0x1B: 0x80 times 2 gives 0x1B.
constexpr uint8_t gfMultiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b) {
        if (b & 1) {
            product ^= a;
        }
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

constexpr std::array<uint8_t, 256> makeSbox() {
    // Inverses through powers of the generator 3: inverse(3^k) = 3^(255-k).
    std::array<uint8_t, 256> power{};
    std::array<uint8_t, 256> logarithm{};
    uint8_t x = 1;
    for (int k = 0; k < 255; ++k) {
        power[k] = x;
        logarithm[x] = static_cast<uint8_t>(k);
        // Multiplies x by 3, as x XOR 2x.
        x = static_cast<uint8_t>(x ^ ((x << 1) ^ ((x & 0x80) ? 0x1B : 0)));
    }
    std::array<uint8_t, 256> box{};
    for (int i = 0; i < 256; ++i) {
        // Zero has no inverse and maps to itself. The remainder handles i = 1, whose logarithm 0
        // would otherwise index power[255].
        const uint8_t inverse = i == 0 ? 0 : power[(255 - logarithm[i]) % 255];
        uint8_t s = inverse;
        uint8_t y = inverse;
        // XORs the inverse with its rotations by 1 to 4 bits; for i = 1 that gives 0x1F, and 0x63
        // turns it into 0x7C.
        for (int k = 0; k < 4; ++k) {
            y = static_cast<uint8_t>((y << 1) | (y >> 7));
            s ^= y;
        }
        box[i] = static_cast<uint8_t>(s ^ 0x63);
    }
    return box;
}

constexpr auto sbox = makeSbox();

uint32_t subWord(uint32_t w) {
    return uint32_t(sbox[w >> 24]) << 24 | uint32_t(sbox[(w >> 16) & 0xFF]) << 16 |
           uint32_t(sbox[(w >> 8) & 0xFF]) << 8 | sbox[w & 0xFF];
}

} // namespace

AesCtr::AesCtr(std::span<const uint8_t> key, std::span<const uint8_t> counter) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        throw ArgumentError("key", "Must be 16, 24 or 32 bytes");
    }
    if (counter.size() != 16) {
        throw ArgumentError("iv", "Must be 16 bytes");
    }
    std::memcpy(_counter, counter.data(), 16);
    const int nk = static_cast<int>(key.size() / 4);
    // 10, 12 or 14 rounds, needing 44, 52 or 60 key words, because one round key is added before
    // the first round.
    _rounds = nk + 6;
    const int words = 4 * (_rounds + 1);
    for (int i = 0; i < nk; ++i) {
        _roundKeys[i] = uint32_t(key[4 * i]) << 24 | uint32_t(key[4 * i + 1]) << 16 |
                        uint32_t(key[4 * i + 2]) << 8 | key[4 * i + 3];
    }
    uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        uint32_t t = _roundKeys[i - 1];
        if (i % nk == 0) {
            t = subWord(t << 8 | t >> 24) ^ (uint32_t(rcon) << 24);
            rcon = gfMultiply(rcon, 2);
        } else if (nk > 6 && i % nk == 4) {
            t = subWord(t);
        }
        _roundKeys[i] = _roundKeys[i - nk] ^ t;
    }
}

// Works on a local copy of the state, stored column by column, so in and out may be the same
// buffer.
void AesCtr::encryptBlock(const uint8_t* in, uint8_t* out) const {
    uint8_t s[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            s[4 * c + r] = static_cast<uint8_t>(in[4 * c + r] ^ (_roundKeys[c] >> (24 - 8 * r)));
        }
    }
    for (int round = 1; round <= _rounds; ++round) {
        uint8_t t[16];
        // SubBytes and ShiftRows.
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // Row r moves left by r columns: t[1] comes from s[5].
                t[4 * c + r] = sbox[s[4 * ((c + r) % 4) + r]];
            }
        }
        // The last round has no MixColumns step.
        if (round != _rounds) {
            for (int c = 0; c < 4; ++c) {
                const uint8_t a0 = t[4 * c], a1 = t[4 * c + 1], a2 = t[4 * c + 2], a3 = t[4 * c + 3];
                t[4 * c] = static_cast<uint8_t>(gfMultiply(a0, 2) ^ gfMultiply(a1, 3) ^ a2 ^ a3);
                t[4 * c + 1] = static_cast<uint8_t>(a0 ^ gfMultiply(a1, 2) ^ gfMultiply(a2, 3) ^ a3);
                t[4 * c + 2] = static_cast<uint8_t>(a0 ^ a1 ^ gfMultiply(a2, 2) ^ gfMultiply(a3, 3));
                t[4 * c + 3] = static_cast<uint8_t>(gfMultiply(a0, 3) ^ a1 ^ a2 ^ gfMultiply(a3, 2));
            }
        }
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                s[4 * c + r] =
                    static_cast<uint8_t>(t[4 * c + r] ^ (_roundKeys[4 * round + c] >> (24 - 8 * r)));
            }
        }
    }
    std::memcpy(out, s, 16);
}

void AesCtr::refill() {
    for (int block = 0; block < 2; ++block) {
        encryptBlock(_counter, _keystream + 16 * block);
        // The counter is little-endian: byte 0 rises first and carries upwards, so FF 00 becomes
        // 00 01. All FF bytes wrap to zero.
        for (int i = 0; i < 16; ++i) {
            if (++_counter[i] != 0) {
                break;
            }
        }
    }
    _used = 0;
}

// XOR undoes itself, so the same call encrypts and decrypts. Splitting the data, say into 5 and 27
// bytes, gives the same result as one call with 32.
void AesCtr::process(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (_used == 32) {
            refill();
        }
        data[i] ^= _keystream[_used++];
    }
}

} // namespace archive
