/*
 * Keeps OAuth records as rows of one table and turns each call into a single SQL statement on the
 * shared Db. Kinds are checked before a statement is built from them, and a new record must also
 * pass the checks on its hash and JSON form. Expiry is compared with the `now` the caller passes
 * in; no clock is read here. Expired rows stay in the table until a prune, a take or another
 * delete removes them.
 */
#include "harlune_apps/store/sqlite_oauth_store.h"

#include "harlune_core/data/db.h"
#include "platform/json/json.h"

#include <QCryptographicHash>

namespace harlune {

namespace {

void checkKind(const QString& kind) {
    if (!SqliteOAuthStore::kinds().contains(kind))
        throw OAuthStoreError(QStringLiteral("An OAuth record is a client, a code, an access token or a "
                                             "refresh token."));
}

// Accepts just the form hashOf gives: 32 digest bytes as 64 lower-case digits. Upper-case
// hexadecimal is refused.
bool isSha256Hex(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

const QStringList& SqliteOAuthStore::kinds() {
    static const QStringList all{client, code, access, refresh};
    return all;
}

QString SqliteOAuthStore::hashOf(const QString& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A row with expires = 100 is found at now = 99 but no longer at 100. An expired row gives the
// same empty result as a missing one and is left in place.
std::optional<QString> SqliteOAuthStore::find(qint64 appId, const QString& kind, const QString& hash,
                                              qint64 now) {
    checkKind(kind);
    const QList<DbRow> rows = _db.select(
        QStringLiteral(
            "SELECT data FROM app_oauth WHERE app_id = ? AND kind = ? AND hash = ? AND expires > ?"),
        {appId, kind, hash, now});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().text(QStringLiteral("data"));
}

void SqliteOAuthStore::put(qint64 appId, const QString& kind, const QString& hash, const QString& data,
                           qint64 expires) {
    checkKind(kind);
    // A code or token in the clear here would be a working credential in the database file.
    if (kind != client && !isSha256Hex(hash))
        throw OAuthStoreError(QStringLiteral("An OAuth code or token is kept only as its SHA-256 hash."));
    if (kind == client && hash.isEmpty())
        throw OAuthStoreError(QStringLiteral("An OAuth client needs a client id."));
    // Parsing only checks the form. The text is stored as given, and removeGrants later depends on
    // its exact spacing.
    const std::optional<Json> record = platform::parseJson(data);
    if (!record || !record->is_object())
        throw OAuthStoreError(QStringLiteral("An OAuth record's data must be one JSON object."));
    // No conflict clause: a second row of the same key is the database's unique-constraint error.
    _db.insert(QStringLiteral("app_oauth"), {{QStringLiteral("app_id"), appId},
                                             {QStringLiteral("kind"), kind},
                                             {QStringLiteral("hash"), hash},
                                             {QStringLiteral("data"), data},
                                             {QStringLiteral("expires"), expires}});
}

// The exact complement of the test in find, so a row that find would still return is not deleted.
void SqliteOAuthStore::pruneExpired(qint64 appId, qint64 now) {
    _db.execute(QStringLiteral("DELETE FROM app_oauth WHERE app_id = ? AND expires <= ?"), {appId, now});
}

void SqliteOAuthStore::remove(qint64 appId, const QString& kind, const QString& hash) {
    checkKind(kind);
    _db.execute(QStringLiteral("DELETE FROM app_oauth WHERE app_id = ? AND kind = ? AND hash = ?"),
                {appId, kind, hash});
}

std::optional<QString> SqliteOAuthStore::take(qint64 appId, const QString& kind, const QString& hash,
                                              qint64 now) {
    checkKind(kind);
    const QList<DbRow> rows = _db.select(
        QStringLiteral(
            "DELETE FROM app_oauth WHERE app_id = ? AND kind = ? AND hash = ? RETURNING data, expires"),
        {appId, kind, hash});
    // The row is already gone at this point, whatever its expiry. The caller cannot tell an
    // expired record from one that never existed or was taken before.
    if (rows.isEmpty() || rows.first().integer(QStringLiteral("expires")) <= now)
        return std::nullopt;
    return rows.first().text(QStringLiteral("data"));
}

qint64 SqliteOAuthStore::countClients(qint64 appId) {
    // The literal 'client' must stay equal to the `client` constant that put stores.
    const QList<DbRow> rows = _db.select(
        QStringLiteral("SELECT COUNT(*) AS n FROM app_oauth WHERE app_id = ? AND kind = 'client'"), {appId});
    return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("n"));
}

void SqliteOAuthStore::removeGrants(qint64 appId, std::optional<bool> team) {
    // The three marks pair with the three kinds bound below, so a new kind of grant needs a change
    // here and in both calls.
    const QString grants = QStringLiteral("DELETE FROM app_oauth WHERE app_id = ? AND kind IN (?, ?, ?)");
    if (!team) {
        _db.execute(grants, {appId, code, access, refresh});
        return;
    }
    // Grants are written as compact JSON, so the flag appears in exactly this form.
    const QString flag = *team ? QStringLiteral("\"team\":true") : QStringLiteral("\"team\":false");
    // A plain, case-sensitive text search: data without the flag in this form matches neither
    // audience, and goes only when no audience is given.
    _db.execute(grants + QStringLiteral(" AND instr(data, ?) > 0"), {appId, code, access, refresh, flag});
}

void SqliteOAuthStore::removeApp(qint64 appId) {
    // With no test on kind, registered clients go too, unlike in removeGrants.
    _db.execute(QStringLiteral("DELETE FROM app_oauth WHERE app_id = ?"), {appId});
}

} // namespace harlune
