/*
 * Keeps the tokens of a sign-in in the secret store and moves values still in the plain
 * preferences there. The public methods go through read() and write(), which put the region scope
 * on the key for the secret store and look after the old copy in the preferences. The access token
 * and its expiry are two entries that count only together.
 */
#include "brenvik_app/src/cloud/stored_sign_in.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPrefs)

namespace brenvik {

namespace {

// A token this close to its end is treated as already over, which leaves time to use one that is
// handed out.
constexpr qint64 accessMarginSeconds = 30;

// A text without a zone is read as local time, which matches what formatUntil writes.
std::optional<QDateTime> parseUntil(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QDateTime until = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!until.isValid())
        return std::nullopt;
    return until;
}

} // namespace

// Converting to local time first matters: the text names no zone, so a UTC time written as it is
// would be read back shifted.
QString StoredSignIn::formatUntil(const QDateTime& until) {
    return until.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString StoredSignIn::laneKey() const {
    return _prefs.server().scopedKey(QString::fromLatin1(refreshKey));
}

// The secret store wins; the preferences are asked only when it has no value. A value found there
// is returned whether or not the move succeeds.
QCoro::Task<std::optional<QString>> StoredSignIn::read(QString key) {
    const QString name = _prefs.server().scopedKey(key);
    if (auto value = co_await _secrets->read(name))
        co_return value;
    auto legacy = _prefs.server().getString(key);
    if (legacy) {
        try {
            co_await write(key, legacy);
        } catch (const platform::SecureStoreError&) {
            // Still readable from where it was; the move is tried again on the next read.
            qCWarning(lcPrefs) << "A stored sign-in value could not be moved to the secret store";
        }
    }
    co_return legacy;
}

// The secret is written before the old copy goes, so a failed write loses nothing. The old copy
// has to go even when the value is none, or the next read() would find it and bring the removed
// value back.
QCoro::Task<void> StoredSignIn::write(QString key, std::optional<QString> value) {
    co_await _secrets->write(_prefs.server().scopedKey(key), std::move(value));
    if (_prefs.server().containsKey(key))
        co_await _prefs.server().remove(key);
}

QCoro::Task<void> StoredSignIn::saveRefreshToken(std::optional<QString> token) {
    co_await write(QString::fromLatin1(refreshKey), std::move(token));
}

QCoro::Task<void> StoredSignIn::saveAccessToken(std::optional<QString> token,
                                                std::optional<QDateTime> until) {
    // A token without a valid expiry could not be judged later, so both entries are removed
    // instead.
    if (token && until && until->isValid()) {
        co_await write(QString::fromLatin1(accessKey), std::move(token));
        co_await write(QString::fromLatin1(accessUntilKey), formatUntil(*until));
        co_return;
    }
    co_await write(QString::fromLatin1(accessKey), std::nullopt);
    co_await write(QString::fromLatin1(accessUntilKey), std::nullopt);
}

QCoro::Task<std::optional<QString>> StoredSignIn::refreshToken() {
    co_return co_await read(QString::fromLatin1(refreshKey));
}

QCoro::Task<std::optional<QString>> StoredSignIn::customerRefresh() {
    co_return co_await read(QString::fromLatin1(customerRefreshKey));
}

QCoro::Task<void> StoredSignIn::clearCustomerRefresh() {
    co_await write(QString::fromLatin1(customerRefreshKey), std::nullopt);
}

QCoro::Task<std::optional<QDateTime>> StoredSignIn::storedAccessUntil() {
    co_return parseUntil(co_await read(QString::fromLatin1(accessUntilKey)));
}

// With `at` 12:00:00, an expiry of 12:00:30 is refused and 12:00:31 accepted. A token without a
// readable expiry is not returned.
QCoro::Task<std::optional<QString>> StoredSignIn::storedAccessToken(QDateTime at) {
    std::optional<QString> token = co_await read(QString::fromLatin1(accessKey));
    if (!token)
        co_return std::nullopt;
    const std::optional<QDateTime> until = co_await storedAccessUntil();
    if (!until || *until <= at.addSecs(accessMarginSeconds))
        co_return std::nullopt;
    co_return token;
}

} // namespace brenvik
