#pragma once

#include <cstddef>
#include <cstdint>

namespace archive {

// Streaming XXH64 (seed 0 by default), the content checksum of Zstandard frames.
class XxHash64 {
public:
    explicit XxHash64(uint64_t seed = 0);
    void update(const uint8_t* data, size_t size);
    uint64_t digest() const;

private:
    uint64_t _v[4] = {};
    uint8_t _buffer[32] = {};
    size_t _fill = 0;
    uint64_t _total = 0;
    uint64_t _seed = 0;
};

} // namespace archive
