#pragma once

#include "archive/crypto/hash_blocks.h"

#include <cstddef>
#include <cstdint>

namespace archive {

// FIPS 180-4 SHA-256, for the xz block check of that type.
class Sha256 {
public:
    Sha256() { reset(); }
    void reset();
    void update(const uint8_t* data, size_t size);
    // Writes the 32-byte digest and resets.
    void finish(uint8_t* digest);

private:
    void block(const uint8_t* p);

    uint32_t _state[8] = {};
    HashBlocks _blocks;
};

} // namespace archive
