#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// PBKDF2 (RFC 8018) with HMAC-SHA256 as the pseudo-random function: `length` bytes derived from the password
// and salt bytes. CPU-heavy by design: callers on the event loop run it through runOffLoop. Throws
// std::runtime_error when the crypto library refuses (no memory, non-positive iterations or length).
QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations, int length);

} // namespace platform
