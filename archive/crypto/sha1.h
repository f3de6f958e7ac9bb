#pragma once

#include "archive/crypto/hash_blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace archive {

// FIPS 180-4 SHA-1.
class Sha1 {
public:
    using State = std::array<uint32_t, 5>;
    Sha1() { reset(); }
    void reset();
    void update(const uint8_t* data, size_t size);
    // Writes the 20-byte digest and resets.
    void finish(uint8_t* digest);
    State state() const { return _state; }
    // Continues from a saved state after `bytes` bytes (a multiple of 64) were absorbed.
    void restore(const State& state, uint64_t bytes);

private:
    void block(const uint8_t* p);

    State _state{};
    HashBlocks _blocks;
};

} // namespace archive
