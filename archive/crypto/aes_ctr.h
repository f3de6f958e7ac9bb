#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace archive {

// AES in counter mode as WinZip AES uses it: the counter block is a 128-bit little-endian integer.
class AesCtr {
public:
    // Key of 16, 24 or 32 bytes; counter block of exactly 16 bytes.
    AesCtr(std::span<const uint8_t> key, std::span<const uint8_t> counter);
    // XORs the keystream into the bytes, continuing from the previous call.
    void process(uint8_t* data, size_t size);

private:
    void encryptBlock(const uint8_t* in, uint8_t* out) const;
    void refill();

    uint32_t _roundKeys[60] = {};
    int _rounds = 10;
    uint8_t _counter[16] = {};
    uint8_t _keystream[32] = {};
    size_t _used = 32;
};

} // namespace archive
