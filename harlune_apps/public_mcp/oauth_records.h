#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

class AppServer;

// How long each kind of grant record lives.
inline constexpr qint64 kOAuthClientSeconds = 31'536'000; // 365 days
inline constexpr qint64 kOAuthCodeSeconds = 300;
inline constexpr qint64 kOAuthAccessSeconds = 3600;
inline constexpr qint64 kOAuthRefreshSeconds = 2'592'000; // 30 days
// Longer values are never looked up: no token or client id the server issues comes near it.
inline constexpr qsizetype kOAuthMaxValueChars = 300;

// The key a code or token is kept under: SHA-256 of its UTF-8 bytes as 64 lower-case hex digits.
QString publicTokenHash(const QString& token);
// 32 secure random bytes in base64url without padding: 43 characters.
QString publicNewToken();

// The site's grant records in the engine table app_oauth, by kind ("client", "code", "access", "refresh")
// and the client id or the token itself (never stored: only its hash is). Times come from the server's
// clock.

// The record's data while it has not expired; none for an empty value or one over the length limit.
std::optional<Json> publicGrantFor(AppServer& server, const QString& kind, const QString& value);
// The same, deleting the row in the one statement that reads it (expired or not), so a code or refresh
// token is redeemed at most once.
std::optional<Json> publicTake(AppServer& server, const QString& kind, const QString& value);
// Inserts a row of the compact JSON of `data`, expiring `lifetimeSeconds` from now.
void publicStore(AppServer& server, const QString& kind, const QString& value, const Json& data,
                 qint64 lifetimeSeconds);
// Deletes every row of the site that has expired.
void publicPrune(AppServer& server);

} // namespace harlune
