/*
 * Computes a 64-bit hash over data that arrives in pieces of any size. update feeds whole 32-byte
 * stripes to four lanes in _v and keeps the remainder in _buffer, so the way the data is split
 * into calls does not change the result. digest folds the lanes and the remainder together without
 * touching the state, so more data may follow it.
 */
#include "archive/util/xxhash64.h"

#include <cstring>

namespace archive {
namespace {

constexpr uint64_t p1 = 11400714785074694791ull;
constexpr uint64_t p2 = 14029467366897019727ull;
constexpr uint64_t p3 = 1609587929392839161ull;
constexpr uint64_t p4 = 9650029242287828579ull;
constexpr uint64_t p5 = 2870177450012600261ull;

inline uint64_t rotl(uint64_t x, int r) {
    return x << r | x >> (64 - r);
}
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    // memcpy lets p be unaligned, which reading through a cast pointer would not allow.
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t round(uint64_t acc, uint64_t input) {
    acc += input * p2;
    acc = rotl(acc, 31);
    return acc * p1;
}
inline uint64_t mergeRound(uint64_t acc, uint64_t value) {
    acc ^= round(0, value);
    return acc * p1 + p4;
}

} // namespace

XxHash64::XxHash64(uint64_t seed)
    : _seed(seed) {
    _v[0] = seed + p1 + p2;
    _v[1] = seed + p2;
    _v[2] = seed;
    _v[3] = seed - p1;
}

void XxHash64::update(const uint8_t* data, size_t size) {
    _total += size;
    // After each call _fill is below 32. With 20 bytes held, a 50-byte update uses 12 to complete
    // the stripe, hashes 32 directly and keeps 6.
    if (_fill + size < 32) {
        std::memcpy(_buffer + _fill, data, size);
        _fill += size;
        return;
    }
    if (_fill > 0) {
        const size_t n = 32 - _fill;
        std::memcpy(_buffer + _fill, data, n);
        for (int i = 0; i < 4; ++i) {
            _v[i] = round(_v[i], load64(_buffer + 8 * i));
        }
        data += n;
        size -= n;
        _fill = 0;
    }
    uint64_t v0 = _v[0], v1 = _v[1], v2 = _v[2], v3 = _v[3];
    while (size >= 32) {
        v0 = round(v0, load64(data));
        v1 = round(v1, load64(data + 8));
        v2 = round(v2, load64(data + 16));
        v3 = round(v3, load64(data + 24));
        data += 32;
        size -= 32;
    }
    _v[0] = v0, _v[1] = v1, _v[2] = v2, _v[3] = v3;
    std::memcpy(_buffer, data, size);
    _fill = size;
}

uint64_t XxHash64::digest() const {
    uint64_t h;
    // Below 32 bytes no stripe has reached the lanes, so the result starts from the seed instead.
    if (_total >= 32) {
        h = rotl(_v[0], 1) + rotl(_v[1], 7) + rotl(_v[2], 12) + rotl(_v[3], 18);
        for (int i = 0; i < 4; ++i) {
            h = mergeRound(h, _v[i]);
        }
    } else {
        h = _seed + p5;
    }
    h += _total;
    const uint8_t* p = _buffer;
    size_t left = _fill;
    // At most 31 bytes are left, taken as eights, then one four, then single bytes: 31 splits into
    // 3, 1 and 3.
    while (left >= 8) {
        h ^= round(0, load64(p));
        h = rotl(h, 27) * p1 + p4;
        p += 8;
        left -= 8;
    }
    if (left >= 4) {
        h ^= uint64_t(load32(p)) * p1;
        h = rotl(h, 23) * p2 + p3;
        p += 4;
        left -= 4;
    }
    while (left > 0) {
        h ^= (*p) * p5;
        h = rotl(h, 11) * p1;
        ++p;
        --left;
    }
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p3;
    h ^= h >> 32;
    return h;
}

} // namespace archive
