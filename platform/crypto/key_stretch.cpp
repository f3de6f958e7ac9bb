#include "platform/crypto/key_stretch.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {

QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations, int length) {
    if (iterations < 1 || length < 1)
        throw std::runtime_error("PBKDF2 needs at least one iteration and one byte of output");
    QByteArray key(length, '\0');
    // OpenSSL reads a null pointer with length 0 as an empty buffer; a view of an empty text may hold one.
    static const char empty = 0;
    const char* passwordBytes = password.isEmpty() ? &empty : password.data();
    const auto* saltBytes = reinterpret_cast<const unsigned char*>(salt.isEmpty() ? &empty : salt.data());
    if (PKCS5_PBKDF2_HMAC(passwordBytes, static_cast<int>(password.size()), saltBytes,
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("PBKDF2 failed in the crypto library");
    return key;
}

} // namespace platform
