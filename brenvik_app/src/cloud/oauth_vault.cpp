/*
 * Reads and removes the one stored record of a browser sign-in in progress, and builds the origin
 * text of an address. read() leaves a readable record in the store, so ending its use takes a
 * separate erase(); a record that cannot be read is removed on the spot and reported as none.
 */
#include "brenvik_app/src/cloud/oauth_vault.h"

#include "platform/json/json.h"

#include <QUrl>

namespace brenvik {

std::optional<PendingBrowserSignIn> PendingBrowserSignIn::fromJson(const QString& text) {
    const std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json& record = *parsed;
    // The verifier is the one field a record cannot do without: missing, not a text or empty, it
    // voids the whole record.
    const auto verifier = record.find("verifier");
    if (verifier == record.end() || !verifier->is_string() || verifier->get<std::string>().empty())
        return std::nullopt;
    PendingBrowserSignIn pending;
    pending.verifier = platform::stringOf(*verifier);
    // A text that is not an ISO date gives an invalid QDateTime and the record is still returned,
    // so callers must expect one.
    pending.expires =
        QDateTime::fromString(platform::stringOf(record.value("expires", Json())), Qt::ISODateWithMs);
    pending.origin = platform::stringOf(record.value("origin", Json()));
    const auto fresh = record.find("fresh");
    // The type is checked before get<bool>(), which throws on other types; anything but a JSON
    // true reads as false.
    pending.fresh = fresh != record.end() && fresh->is_boolean() && fresh->get<bool>();
    return pending;
}

OAuthVault::OAuthVault(std::shared_ptr<platform::SecureStore> store)
    : _store(std::move(store)) {}

QCoro::Task<std::optional<PendingBrowserSignIn>> OAuthVault::read() const {
    // This copy keeps the store alive across the waits below.
    const std::shared_ptr<platform::SecureStore> store = _store;
    auto reading = store->read(key);
    const std::optional<QString> text = co_await std::move(reading);
    if (!text)
        co_return std::nullopt;
    std::optional<PendingBrowserSignIn> pending = PendingBrowserSignIn::fromJson(*text);
    if (!pending) {
        // Single use either way: an unreadable record could never be used, so it does not linger.
        auto removing = store->write(key, std::nullopt);
        co_await std::move(removing);
    }
    co_return pending;
}

QCoro::Task<void> OAuthVault::erase() const {
    const std::shared_ptr<platform::SecureStore> store = _store;
    auto removing = store->write(key, std::nullopt);
    co_await std::move(removing);
}

QString originOf(const QUrl& base) {
    const QString scheme = base.scheme().toLower();
    QString origin = scheme + QStringLiteral("://") + base.host(QUrl::FullyEncoded).toLower();
    const int port = base.port();
    // QUrl gives -1 when no port is written. With https, 443 is left out and 8443 is appended as
    // ":8443"; other schemes have no standard port here, so a written one is kept.
    const int standard = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    if (port != -1 && port != standard)
        origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

} // namespace brenvik
