#include "brenvik_app/src/cloud/device_sign_in.h"

#include "brenvik_app/src/cloud/api.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSignIn, "brenvik.cloud.signin")

namespace brenvik {

namespace {

QString deviceSignInKindKey(const QString& accountId) {
    return QStringLiteral("brenvik.device_signin.") + accountId;
}

QString deviceSignInSessionKey(const QString& accountId) {
    return QStringLiteral("brenvik.device_signin.session.") + accountId;
}

const QString& deviceSignInUserKey() {
    static const QString key = QStringLiteral("brenvik.device_signin.user");
    return key;
}

} // namespace

DeviceSignIn::DeviceSignIn(ControlApi& api, Prefs prefs,
                           std::shared_ptr<platform::SecureStore> biometricVault)
    : _api(api)
    , _prefs(std::move(prefs))
    , _biometricVault(std::move(biometricVault)) {}

std::optional<QString> DeviceSignIn::kind(const QString& accountId) const {
    return _prefs.server().getString(deviceSignInKindKey(accountId));
}

std::optional<QString> DeviceSignIn::sessionFlag(const QString& accountId) const {
    return _prefs.server().getString(deviceSignInSessionKey(accountId));
}

std::optional<QString> DeviceSignIn::user() const {
    return _prefs.server().getString(deviceSignInUserKey());
}

bool DeviceSignIn::isSetUp(const QString& accountId) const {
    const std::optional<QString> current = kind(accountId);
    return current == QStringLiteral("passkey") || current == QStringLiteral("biometric");
}

QString DeviceSignIn::vaultKey(const QString& accountId) const {
    return QStringLiteral("brenvik.") + _prefs.serverScope() + QStringLiteral("device-signin.") + accountId;
}

QCoro::Task<void> DeviceSignIn::setFlag(QString accountId, QString value) {
    auto write = _prefs.server().setString(deviceSignInKindKey(accountId), std::move(value));
    co_await std::move(write);
}

QCoro::Task<void> DeviceSignIn::setSession(QString accountId, std::optional<QString> value) {
    const QString key = deviceSignInSessionKey(accountId);
    if (value)
        co_await _prefs.server().setString(key, *value);
    else
        co_await _prefs.server().remove(key);
}

QCoro::Task<void> DeviceSignIn::setUser(std::optional<QString> accountId) {
    const QString& key = deviceSignInUserKey();
    if (accountId)
        co_await _prefs.server().setString(key, *accountId);
    else
        co_await _prefs.server().remove(key);
}

QCoro::Task<void> DeviceSignIn::forget(QString accountId) {
    auto run = forget(std::move(accountId), ForgetOptions());
    co_await std::move(run);
}

QCoro::Task<void> DeviceSignIn::forget(QString accountId, ForgetOptions options) {
    const QPointer<DeviceSignIn> self(this);
    const std::optional<QString> credential = sessionFlag(accountId);
    if (options.erase && kind(accountId) == QStringLiteral("biometric")) {
        try {
            auto erase = _biometricVault->write(vaultKey(accountId), std::nullopt);
            co_await std::move(erase);
        } catch (const std::exception&) {
            // The entry is useless once the kind reads "declined"; turning sign-in off must not stop here.
            qCWarning(lcSignIn) << "The biometric sign-in entry could not be deleted; it is left in place";
        }
    }
    auto decline = setFlag(accountId, QStringLiteral("declined"));
    co_await std::move(decline);
    auto dropCredential = setSession(accountId, std::nullopt);
    co_await std::move(dropCredential);
    if (user() == accountId) {
        auto dropUser = setUser(std::nullopt);
        co_await std::move(dropUser);
    }
    if (options.revoke && credential) {
        ControlApi& api = options.controlApi ? *options.controlApi : _api;
        const QString path = QStringLiteral("/api/auth/device-credential/") +
                             QString::fromLatin1(QUrl::toPercentEncoding(*credential));
        try {
            auto revoke = api.send(QByteArrayLiteral("DELETE"), path);
            co_await std::move(revoke);
        } catch (const std::exception&) {
            // Device sign-in is off on this device already; that must not hang on the cloud being reachable.
            qCInfo(lcSignIn) << "The device credential could not be revoked at the cloud";
        }
        // The revocation may outlast the signed-in session that owns this object.
        if (!self)
            co_return;
    }
    notifyListeners();
}

} // namespace brenvik
