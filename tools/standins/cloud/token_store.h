#pragma once

#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QString>

#include <optional>

namespace cloud_standin {

enum class TokenKind {
    access,
    refresh,
    loginLink,
    oauth,
    phoneChallenge,
    streamTicket,
    deviceCredential,
    trustedDevice,
    // A browser sign-in finished at the cloud, waiting for the app's completion request.
    browserSignIn,
    // The links of e-mails that confirm an address and that set a new password.
    verifyEmail,
    passwordReset,
};

QString tokenKindName(TokenKind kind);

struct TokenRecord {
    qint64 id = 0;
    TokenKind kind = TokenKind::access;
    QString account;
    // The sign-in an access or refresh token (or a stream ticket) belongs to; every rotation keeps it.
    QString family;
    // A public handle: a device credential's id, a pending browser sign-in's route.
    QString ref;
    qint64 createdMs = 0;
    qint64 expiresMs = 0;
    std::optional<qint64> usedMs;
    bool revoked = false;
    // The refresh token this one replaced.
    std::optional<qint64> rotatedFrom;
    // What a one-time token carries (a code's hash, a purchase, a challenge).
    Json data = Json::object();

    bool expiredAt(qint64 nowMs) const { return nowMs >= expiresMs; }
};

struct NewToken {
    QString account{};
    QString family{};
    QString ref{};
    qint64 lifetimeSeconds = 0;
    Json data = Json::object();
    std::optional<qint64> rotatedFrom{};
};

// The raw value goes to the client once; the store keeps only its hash.
struct IssuedToken {
    QString value;
    TokenRecord record;
};

// The tokens table: random values stored as their SHA-256, with kind, owner, expiry and what became of
// them (used, revoked, rotated).
class TokenStore {
public:
    TokenStore(SqliteFile& db, const platform::Clock& clock);

    IssuedToken issue(TokenKind kind, NewToken token);
    // The token with this raw value, whatever its state.
    std::optional<TokenRecord> find(const QString& value);
    std::optional<TokenRecord> find(TokenKind kind, const QString& value);
    std::optional<TokenRecord> byRef(TokenKind kind, const QString& ref);
    // The oldest token of that kind and handle that is neither used, revoked nor expired.
    std::optional<TokenRecord> firstPending(TokenKind kind, const QString& ref);
    // The refresh token issued in place of this one.
    std::optional<TokenRecord> successorOf(qint64 id);
    // Marks a token used now; false when it already was (one-time tokens are spent once).
    bool markUsed(qint64 id);
    // Each returns how many tokens it revoked that were still usable.
    int revoke(qint64 id);
    int revokeFamily(const QString& family);
    int revokeAccount(const QString& account);

private:
    SqliteFile& _db;
    const platform::Clock& _clock;
};

} // namespace cloud_standin
