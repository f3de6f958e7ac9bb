/*
 * Computes three CRCs by table lookup, eight bytes per step while eight remain and then one byte
 * at a time. In each table set, t[0] advances the CRC by one byte and t[k] gives the effect of a
 * byte followed by k zero bytes, so eight lookups joined by XOR equal eight single steps. The
 * tables are constants, so calls share no mutable state.
 */
#include "archive/util/crc32.h"

#include <array>
#include <cstring>

namespace archive {
namespace {

// Eight derived tables let the loop fold eight bytes per step; built once at start-up (constexpr).
template <typename T, T Poly>
constexpr std::array<std::array<T, 256>, 8> reflectedTables() {
    std::array<std::array<T, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        T c = i;
        for (int k = 0; k < 8; ++k) {
            // Reflected order shifts the low bit out first, so the polynomial is folded in after a
            // right shift.
            c = (c & 1) ? (c >> 1) ^ Poly : c >> 1;
        }
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (int k = 1; k < 8; ++k) {
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
    }
    return t;
}

constexpr auto crc32Tables = reflectedTables<uint32_t, 0xEDB88320u>();
constexpr auto crc64Tables = reflectedTables<uint64_t, 0xC96C5795D7870F42ull>();

constexpr std::array<std::array<uint32_t, 256>, 8> bzip2Tables() {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int k = 0; k < 8; ++k) {
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        }
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (int k = 1; k < 8; ++k) {
            t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
        }
    }
    return t;
}

constexpr auto bzTables = bzip2Tables();

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

uint32_t getCrc32(const uint8_t* p, size_t n, uint32_t crc) {
    // Undoes the inversion made on return, so an earlier result can be passed back in; empty input
    // returns crc unchanged.
    uint32_t c = crc ^ 0xFFFFFFFFu;
    const auto& t = crc32Tables;
    while (n >= 8) {
        const uint32_t a = load32(p) ^ c;
        const uint32_t b = load32(p + 4);
        // The first byte has seven more after it in the block, so it uses t[7]; the last uses
        // t[0].
        c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
            t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) {
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t getCrc32(std::span<const uint8_t> bytes, uint32_t crc) {
    return getCrc32(bytes.data(), bytes.size(), crc);
}

uint64_t getCrc64(const uint8_t* p, size_t n, uint64_t crc) {
    uint64_t c = ~crc;
    const auto& t = crc64Tables;
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        // This register is as wide as the block, so all eight bytes are mixed with it, not just
        // the first four.
        v ^= c;
        c = t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][(v >> 24) & 0xFF] ^
            t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^ t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) {
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    }
    return ~c;
}

uint32_t updateBzip2Crc(uint32_t c, const uint8_t* p, size_t n) {
    const auto& t = bzTables;
    while (n >= 8) {
        const uint32_t a = c ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        c = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) {
        // c is 32 bits wide, so c >> 24 is at most 255 and the index needs no mask.
        c = (c << 8) ^ t[0][(c >> 24) ^ *p++];
    }
    return c;
}

} // namespace archive
