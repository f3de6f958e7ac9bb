/*
 * Keeps clients, codes and tokens as JSON records that expire. Each call opens a store over the
 * server's database and passes the app id and the server's time, which binds records to one app
 * and one clock. Writing and reading both derive the key through keyOf; if one side changed alone,
 * records would no longer be found.
 */
#include "harlune_apps/public_mcp/oauth_records.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/store/sqlite_oauth_store.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace harlune {

namespace {

// A client is kept under its id; every other kind only under the hash of its token.
QString keyOf(const QString& kind, const QString& value) {
    return kind == SqliteOAuthStore::client ? value : publicTokenHash(value);
}

// Tested before any hashing or database work, so an overlong value from a request costs neither.
bool lookable(const QString& value) {
    return !value.isEmpty() && value.size() <= kOAuthMaxValueChars;
}

// A missing row, text that is not JSON and JSON that is not an object all become none, so callers
// can use find on the result without testing its type.
std::optional<Json> objectOf(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    std::optional<Json> data = platform::parseJson(*text);
    if (!data || !data->is_object())
        return std::nullopt;
    return data;
}

} // namespace

QString publicTokenHash(const QString& token) {
    return SqliteOAuthStore::hashOf(token);
}

QString publicNewToken() {
    // Eight words of 4 bytes make the 32 bytes. In base64url the first 30 give 40 characters and
    // the last two give 3, hence 43.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), 32);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<Json> publicGrantFor(AppServer& server, const QString& kind, const QString& value) {
    if (!lookable(value))
        return std::nullopt;
    SqliteOAuthStore store(server.data.db());
    return objectOf(store.find(server.data.appId(), kind, keyOf(kind, value), server.clock().nowMs()));
}

std::optional<Json> publicTake(AppServer& server, const QString& kind, const QString& value) {
    if (!lookable(value))
        return std::nullopt;
    SqliteOAuthStore store(server.data.db());
    return objectOf(store.take(server.data.appId(), kind, keyOf(kind, value), server.clock().nowMs()));
}

void publicStore(AppServer& server, const QString& kind, const QString& value, const Json& data,
                 qint64 lifetimeSeconds) {
    SqliteOAuthStore store(server.data.db());
    // The store is given an absolute time in milliseconds: a lifetime of 300 seconds adds 300000
    // to the present time.
    store.put(server.data.appId(), kind, keyOf(kind, value), platform::dumpJsonQ(data),
              server.clock().nowMs() + lifetimeSeconds * 1000);
}

void publicPrune(AppServer& server) {
    SqliteOAuthStore store(server.data.db());
    store.pruneExpired(server.data.appId(), server.clock().nowMs());
}

} // namespace harlune
