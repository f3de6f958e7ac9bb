/*
 * Checks the key derivation against fixed hex vectors, then at its edges: empty inputs still yield
 * a key, while a zero count is refused. Each test calls the function directly and shares nothing
 * with the others.
 */
#include "platform/crypto/key_stretch.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct StretchCase {
    const char* name;
    QByteArray password;
    QByteArray salt;
    int iterations;
    int length;
    // Lowercase, two digits per byte of `length`, since toHex() output is compared with it as
    // text.
    const char* hex;
};

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the widely used RFC 6070-style set), and
// one at the iteration count customer passwords use, as OpenSSL's own kdf command prints it.
TEST(Pbkdf2HmacSha256, MatchesTheReferenceVectors) {
    // SHA-256 yields 32 bytes per block, so 40 bytes take one whole block and 8 bytes of a second,
    // and 64 take two whole ones.
    const StretchCase cases[] = {
        {"one iteration", "password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"4096 iterations", "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"two output blocks", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {"RFC 7914", "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"60000 iterations", "correct horse", "ix-void-client-pepper", 60000, 32,
         "3c3344f0a934409b2240589e11f9022ecf9c61439c4537f16f833a0b4799fc91"},
    };
    for (const StretchCase& c : cases)
        EXPECT_EQ(platform::pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(), c.hex)
            << c.name;
}

// Default-constructed views hold a null pointer, so this passes through the substitute empty
// buffer for both inputs.
TEST(Pbkdf2HmacSha256, EmptyPasswordAndSaltAreKeysToo) {
    const QByteArray key = platform::pbkdf2HmacSha256(QByteArrayView(), QByteArrayView(), 1, 32);
    EXPECT_EQ(key.toHex(), "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad");
}

TEST(Pbkdf2HmacSha256, RefusesNoWork) {
    EXPECT_THROW(platform::pbkdf2HmacSha256("password", "salt", 0, 32), std::runtime_error);
    EXPECT_THROW(platform::pbkdf2HmacSha256("password", "salt", 1, 0), std::runtime_error);
}

} // namespace
