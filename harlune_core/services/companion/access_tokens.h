#pragma once

#include <QByteArrayView>
#include <QString>

namespace harlune {

// A fresh bearer token: `bytes` from the system's secure random source, base64url without padding.
QString newAccessToken(int bytes);

// Equality that takes the same time wherever the first difference lies, so a caller cannot find a
// token byte by byte from answer times. Sizes may differ (false); a token's length is not secret.
bool sameToken(QByteArrayView given, QByteArrayView expected);

// What the devices table keeps in place of a device's token: SHA-256 of its UTF-8 bytes, lower-case hex.
QString tokenHash(const QString& token);

} // namespace harlune
