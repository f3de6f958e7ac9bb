#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

namespace platform {
class Clock;
}

namespace brenvik {

// The signed-in person's tokens for the cloud API.
struct Tokens {
    QString accessToken;
    QString refreshToken;
    // When the access token stops being accepted (local time).
    QDateTime expiresAt;

    // Reads an answer that hands out tokens: "accessToken" and "refreshToken" (texts, required) and
    // "expiresIn" (seconds, cut to an integer; 900 when absent or null), counted from the clock's now.
    // Throws platform::UserError when a token is missing or the lifetime is not a sane number of seconds.
    static Tokens fromJson(const Json& answer, const platform::Clock& clock);
};

} // namespace brenvik
