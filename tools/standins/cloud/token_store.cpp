/*
 * Issues random tokens, stores them as rows keyed by a hash of the value, and moves those rows
 * from live to used or revoked. Lookups share one column list and one row decoder, while state
 * changes are updates whose WHERE clause tests the current state. Times are milliseconds from the
 * injected clock. The store holds references to the database and the clock, so both must outlive
 * it.
 */
#include "tools/standins/cloud/token_store.h"

#include "tools/standins/cloud/secrets.h"

#include <array>
#include <utility>

namespace cloud_standin {

namespace {

// Read in both directions. The texts are stored in the kind column, so changing one cuts off rows
// already written with it. A new kind needs an entry here and a larger array size.
constexpr std::array<std::pair<TokenKind, const char*>, 11> kKindNames{{
    {TokenKind::access, "access"},
    {TokenKind::refresh, "refresh"},
    {TokenKind::loginLink, "login-link"},
    {TokenKind::oauth, "oauth"},
    {TokenKind::phoneChallenge, "phone-challenge"},
    {TokenKind::streamTicket, "stream-ticket"},
    {TokenKind::deviceCredential, "device-credential"},
    {TokenKind::trustedDevice, "trusted-device"},
    {TokenKind::browserSignIn, "browser-sign-in"},
    {TokenKind::verifyEmail, "verify-email"},
    {TokenKind::passwordReset, "password-reset"},
}};

TokenKind kindFromName(const QString& name) {
    for (const auto& [kind, text] : kKindNames) {
        if (name == QLatin1String(text))
            return kind;
    }
    return TokenKind::access;
}

// recordOf reads these columns by position, 0 for id up to 10 for data, so a change of order has
// to be made in both places. The trailing space lets a WHERE clause follow directly.
constexpr const char* kColumns =
    "SELECT id, kind, account, family, ref, created_ms, expires_ms, used_ms, revoked, rotated_from, data "
    "FROM tokens ";

// Keeps NULL apart from 0, because a missing used_ms means the token is unspent.
std::optional<qint64> optionalInteger(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

TokenRecord recordOf(const QVariantList& row) {
    TokenRecord record;
    record.id = row[0].toLongLong();
    record.kind = kindFromName(row[1].toString());
    record.account = row[2].toString();
    record.family = row[3].toString();
    record.ref = row[4].toString();
    record.createdMs = row[5].toLongLong();
    record.expiresMs = row[6].toLongLong();
    record.usedMs = optionalInteger(row[7]);
    record.revoked = row[8].toLongLong() != 0;
    record.rotatedFrom = optionalInteger(row[9]);
    std::optional<Json> data = platform::parseJson(row[10].toString());
    // Text that is no JSON object becomes an empty object, so callers can look up keys without
    // checking the type.
    record.data = data && data->is_object() ? std::move(*data) : Json::object();
    return record;
}

// The clause is joined as text, so values belong in args. Callers whose clause can match several
// rows add their own ORDER BY and LIMIT.
std::optional<TokenRecord> firstRecord(SqliteFile& db, const std::string& where, const QVariantList& args) {
    const std::string sql = std::string(kColumns) + where;
    std::optional<QVariantList> row = db.row(sql.c_str(), args);
    if (!row)
        return std::nullopt;
    return recordOf(*row);
}

} // namespace

QString tokenKindName(TokenKind kind) {
    for (const auto& [known, text] : kKindNames) {
        if (known == kind)
            return QLatin1String(text);
    }
    return {};
}

TokenStore::TokenStore(SqliteFile& db, const platform::Clock& clock)
    : _db(db)
    , _clock(clock) {}

IssuedToken TokenStore::issue(TokenKind kind, NewToken token) {
    IssuedToken issued;
    issued.value = randomToken();
    TokenRecord& record = issued.record;
    record.kind = kind;
    record.account = std::move(token.account);
    record.family = std::move(token.family);
    record.ref = std::move(token.ref);
    record.createdMs = _clock.nowMs();
    // Created at 1,000,000 with a lifetime of 60 seconds gives 1,060,000, and the token counts as
    // expired from that very millisecond.
    record.expiresMs = record.createdMs + token.lifetimeSeconds * 1000;
    record.rotatedFrom = token.rotatedFrom;
    record.data = token.data.is_object() ? std::move(token.data) : Json::object();
    _db.run(
        "INSERT INTO tokens (kind, hash, account, family, ref, created_ms, expires_ms, rotated_from, data) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {tokenKindName(kind), secretHash(issued.value), record.account, record.family, record.ref,
         record.createdMs, record.expiresMs, record.rotatedFrom ? QVariant(*record.rotatedFrom) : QVariant(),
         platform::dumpJsonQ(record.data)});
    // Must directly follow the insert, since another insert on this connection would change the id
    // reported.
    record.id = _db.lastInsertId();
    return issued;
}

std::optional<TokenRecord> TokenStore::find(const QString& value) {
    if (value.isEmpty())
        return std::nullopt;
    // State is not tested here, so callers check use, revocation and expiry on the record.
    return firstRecord(_db, "WHERE hash = ?", {secretHash(value)});
}

std::optional<TokenRecord> TokenStore::find(TokenKind kind, const QString& value) {
    std::optional<TokenRecord> record = find(value);
    // A value of another kind gets the same answer as an unknown one.
    if (!record || record->kind != kind)
        return std::nullopt;
    return record;
}

std::optional<TokenRecord> TokenStore::byRef(TokenKind kind, const QString& ref) {
    return firstRecord(_db, "WHERE kind = ? AND ref = ? ORDER BY id LIMIT 1", {tokenKindName(kind), ref});
}

std::optional<TokenRecord> TokenStore::firstPending(TokenKind kind, const QString& ref) {
    return firstRecord(_db,
                       "WHERE kind = ? AND ref = ? AND used_ms IS NULL AND revoked = 0 AND expires_ms > ? "
                       "ORDER BY id LIMIT 1",
                       {tokenKindName(kind), ref, _clock.nowMs()});
}

std::optional<TokenRecord> TokenStore::successorOf(qint64 id) {
    return firstRecord(_db, "WHERE rotated_from = ? ORDER BY id LIMIT 1", {id});
}

// Test and write are one statement: a first call changes one row and returns true, a second
// changes none and returns false.
bool TokenStore::markUsed(qint64 id) {
    return _db.run("UPDATE tokens SET used_ms = ? WHERE id = ? AND used_ms IS NULL", {_clock.nowMs(), id}) >
           0;
}

int TokenStore::revoke(qint64 id) {
    return int(_db.run("UPDATE tokens SET revoked = 1 WHERE id = ? AND revoked = 0 AND used_ms IS NULL AND "
                       "expires_ms > ?",
                       {id, _clock.nowMs()}));
}

int TokenStore::revokeFamily(const QString& family) {
    // Tokens issued without a family share the empty one, so going on would revoke unrelated
    // tokens together.
    if (family.isEmpty())
        return 0;
    // Counted before the update, which would leave no row with revoked = 0. The update is wider
    // than the count: with one live and two used tokens, three rows are marked and 1 is returned.
    const qint64 live =
        _db.row("SELECT count(*) FROM tokens WHERE family = ? AND revoked = 0 AND used_ms IS NULL "
                "AND expires_ms > ?",
                {family, _clock.nowMs()})
            ->at(0)
            .toLongLong();
    _db.run("UPDATE tokens SET revoked = 1 WHERE family = ? AND revoked = 0", {family});
    return int(live);
}

// Works like revokeFamily, but across the account's families and kinds.
int TokenStore::revokeAccount(const QString& account) {
    const qint64 live =
        _db.row("SELECT count(*) FROM tokens WHERE account = ? AND revoked = 0 AND used_ms IS "
                "NULL AND expires_ms > ?",
                {account, _clock.nowMs()})
            ->at(0)
            .toLongLong();
    _db.run("UPDATE tokens SET revoked = 1 WHERE account = ? AND revoked = 0", {account});
    return int(live);
}

} // namespace cloud_standin
