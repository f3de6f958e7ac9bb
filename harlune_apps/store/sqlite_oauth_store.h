#pragma once

#include "harlune_apps/store/oauth_store_error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

class Db;

// The OAuth records of every app's online tools (registered clients, authorisation codes, access and
// refresh tokens) in the engine table app_oauth, keyed by app, kind and hash. The store keeps each
// record's data as the OAuth side wrote it and never reads it. Tokens and codes are kept only as the
// SHA-256 hash of their text, so a copy of the database hands out no working token.
//
// Statements run on the engine's one connection, synchronously like every Db statement. Database
// failures, a duplicate key on put among them, reach the caller as DbError.
class SqliteOAuthStore {
public:
    static inline const QString client = QStringLiteral("client");
    static inline const QString code = QStringLiteral("code");
    static inline const QString access = QStringLiteral("access");
    static inline const QString refresh = QStringLiteral("refresh");
    static const QStringList& kinds();

    // The key of a code or token: the SHA-256 digest of its UTF-8 bytes as lower-case hexadecimal.
    static QString hashOf(const QString& token);

    explicit SqliteOAuthStore(Db& db)
        : _db(db) {}

    // The record's data text when a row of that key is still valid at `now` (expires later than now).
    std::optional<QString> find(qint64 appId, const QString& kind, const QString& hash, qint64 now);
    // Adds one row. A client's hash is its client id; every other kind's must be hashOf(token).
    void put(qint64 appId, const QString& kind, const QString& hash, const QString& data, qint64 expires);
    // Deletes the app's rows whose expiry has come (expires <= now), of every kind.
    void pruneExpired(qint64 appId, qint64 now);
    void remove(qint64 appId, const QString& kind, const QString& hash);
    // Deletes the row of that key and gives its data when it was still valid at `now`; an expired row is
    // deleted too and gives none. One statement, so of two requests redeeming the same code or refresh
    // token only one can ever get its data.
    std::optional<QString> take(qint64 appId, const QString& kind, const QString& hash, qint64 now);
    // Registered clients of the app, expired ones too until they are pruned.
    qint64 countClients(qint64 appId);
    // The codes and tokens the app granted to one audience of its tools (staff when `team`, else customers),
    // or to both when none is given, once that audience is switched off; registered clients stay. A grant's
    // audience is the "team" flag its data was written with.
    void removeGrants(qint64 appId, std::optional<bool> team);
    // Everything of the app, when the app is deleted.
    void removeApp(qint64 appId);

private:
    Db& _db;
};

} // namespace harlune
