#pragma once

#include <QDateTime>
#include <QString>

namespace brenvik {

// The signed-in person's tokens for the cloud API.
struct Tokens {
    QString accessToken;
    QString refreshToken;
    // When the access token stops being accepted (local time).
    QDateTime expiresAt;
};

} // namespace brenvik
