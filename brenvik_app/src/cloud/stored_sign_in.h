#pragma once

#include "brenvik_app/src/prefs.h"
#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>
#include <optional>

namespace brenvik {

// The sign-in kept on this device between runs: refresh token, access token and its expiry. They are
// secrets, so they live in the device's secret store under their region-scoped preference names, never in
// the plain preferences. A value an earlier version left in the preferences under the same name is still
// read once, then moved to the secret store.
class StoredSignIn {
public:
    static constexpr const char* refreshKey = "brenvik.refresh";
    static constexpr const char* accessKey = "brenvik.access";
    static constexpr const char* accessUntilKey = "brenvik.access.until";
    // A refresh token left by the customer edition of the application, adopted once at restore.
    static constexpr const char* customerRefreshKey = "brenvik.customer.refresh";

    StoredSignIn(Prefs prefs, std::shared_ptr<platform::SecureStore> secrets)
        : _prefs(std::move(prefs))
        , _secrets(std::move(secrets)) {}

    // Stores the refresh token, or removes it for none.
    QCoro::Task<void> saveRefreshToken(std::optional<QString> token);
    // Stores the access token and then its expiry, or removes both when either is missing.
    QCoro::Task<void> saveAccessToken(std::optional<QString> token, std::optional<QDateTime> until);

    QCoro::Task<std::optional<QString>> refreshToken();
    QCoro::Task<std::optional<QString>> customerRefresh();
    QCoro::Task<void> clearCustomerRefresh();
    // The stored access token while it stays valid for more than 30 s after `at`.
    QCoro::Task<std::optional<QString>> storedAccessToken(QDateTime at);
    // The stored expiry; nothing when absent or unreadable.
    QCoro::Task<std::optional<QDateTime>> storedAccessUntil();

    // Expiry times are kept as ISO 8601 local time without a zone.
    static QString formatUntil(const QDateTime& until);

    // The same for every handle on this sign-in in the process: a device keeps one per region, whichever
    // handle on its secret store reads it.
    QString laneKey() const;

private:
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<void> write(QString key, std::optional<QString> value);

    Prefs _prefs;
    std::shared_ptr<platform::SecureStore> _secrets;
};

} // namespace brenvik
