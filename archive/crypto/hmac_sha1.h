#pragma once

#include "archive/crypto/sha1.h"

#include <cstdint>
#include <span>
#include <vector>

namespace archive {

// HMAC with SHA-1 (RFC 2104); ready for a new message after each finish.
class HmacSha1 {
public:
    explicit HmacSha1(std::span<const uint8_t> key);
    void update(const uint8_t* data, size_t size);
    void finish(uint8_t* mac);

private:
    Sha1 _sha;
    Sha1::State _inner{};
    Sha1::State _outer{};
};

// PBKDF2 with HMAC-SHA1 (RFC 8018) and 1000 iterations.
std::vector<uint8_t> pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                    size_t length);

} // namespace archive
