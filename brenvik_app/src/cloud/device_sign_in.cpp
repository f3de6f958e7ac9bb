/*
 * Signs an account in on this device with a passkey or with a refresh token kept in a biometric
 * vault, and switches that on and off. enable() registers one of the two and then records the kind
 * and the user in the server's preferences; signIn() reads both back and follows the matching
 * path. _busy keeps enable() and signIn() from overlapping, and _attempt tells a running sign-in
 * whether it is still wanted. forget() is the shared way to switch off, also when a sign-in finds
 * its credential missing or refused. Steps resumed after a wait check a QPointer, because the
 * object may have been destroyed meanwhile.
 */
#include "brenvik_app/src/cloud/device_sign_in.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/biometric_vault.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/native_device_authenticator.h"

#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <functional>
#include <utility>

Q_LOGGING_CATEGORY(lcSignIn, "brenvik.cloud.signin")

namespace brenvik {

namespace {

// The value under this key is "passkey", "biometric" or "declined". No value means the question is
// still open, which is what shouldOffer() looks for.
QString deviceSignInKindKey(const QString& accountId) {
    return QStringLiteral("brenvik.device_signin.") + accountId;
}

// Holds the id of the device credential at the cloud, which forget() needs to revoke it.
QString deviceSignInSessionKey(const QString& accountId) {
    return QStringLiteral("brenvik.device_signin.session.") + accountId;
}

const QString& deviceSignInUserKey() {
    static const QString key = QStringLiteral("brenvik.device_signin.user");
    return key;
}

// Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
QString credentialPath(const QString& sessionId) {
    return QStringLiteral("/api/auth/device-credential/") +
           QString::fromLatin1(QUrl::toPercentEncoding(sessionId));
}

ApiException deviceSignInUnavailable(QString message) {
    return ApiException(503, QStringLiteral("device_signin_unavailable"), std::move(message));
}

// The cloud refused this way in for good, not for a passing reason.
bool refusedDeviceSignIn(const std::exception_ptr& failure) {
    // Rethrowing is the way to look at the type inside an exception_ptr. Only status 401 and 403
    // count, so a 503 or a failure of another type leaves device sign-in set up for the next try.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.status() == 401 || error.status() == 403;
    } catch (...) {
    }
    return false;
}

} // namespace

// The vault takes its biometric check from the authenticator, so _authenticator must stay declared
// before _vault: members are initialised in declaration order. The api is kept by reference and
// must outlive this object.
DeviceSignIn::DeviceSignIn(ControlApi& api, Prefs prefs, std::shared_ptr<platform::SecureStore> secrets,
                           DeviceFacilities facilities)
    : _api(api)
    , _prefs(std::move(prefs))
    , _authenticator(std::make_unique<NativeDeviceAuthenticator>(std::move(facilities)))
    , _vault(std::make_unique<BiometricVault>(std::move(secrets), _authenticator->facilities().biometrics)) {
    // Asked at every prompt: the root view installs the client's language after this object exists.
    ControlApi* const client = &api;
    _vault->language = [client] {
        const std::function<QString()>& language = client->language();
        const QString code = language ? language() : QString();
        return code.isEmpty() ? QStringLiteral("en") : code;
    };
}

DeviceSignIn::~DeviceSignIn() = default;

QCoro::Task<void> DeviceSignIn::enable(QString accountId) {
    // A call during another enable() or signIn() returns quietly without doing anything, so a
    // normal return does not prove that sign-in was enabled.
    if (_busy)
        co_return;
    _busy = true;
    const QPointer<DeviceSignIn> self(this);
    bool enabled = false;
    std::exception_ptr failure;
    try {
        auto steps = enableSteps(accountId);
        enabled = co_await std::move(steps);
    } catch (...) {
        // Held back so that _busy is cleared before the caller sees the error; otherwise later
        // attempts would be turned away.
        failure = std::current_exception();
    }
    if (self) {
        // Cleared before the listeners run, so that what they draw is no longer busy.
        _busy = false;
        if (enabled && !failure)
            notifyListeners();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Returns false only when the object was destroyed on the way. Any other obstacle is thrown, and
// true means that the credential, the kind and the user are all stored.
QCoro::Task<bool> DeviceSignIn::enableSteps(QString accountId) {
    const QPointer<DeviceSignIn> self(this);
    auto checking = biometricsUsable();
    const bool usable = co_await std::move(checking);
    if (!self)
        co_return false;
    // Both kinds stand behind the device's own check, a passkey too.
    if (!usable)
        throw deviceSignInUnavailable(
            QStringLiteral("Set up face or fingerprint recognition on this device first."));
    auto asking = _api.authOptions();
    const AuthOptions options = co_await std::move(asking);
    if (!self)
        co_return false;
    bool passkeys = false;
    if (options.passkey) {
        auto supported = passkeysSupported();
        passkeys = co_await std::move(supported);
        if (!self)
            co_return false;
    }
    // A passkey is preferred when both the server and the device support it. If its registration
    // then fails, the error goes to the caller and the device credential is not tried instead.
    if (passkeys) {
        auto fetching =
            _api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/passkey/register/options"));
        const Json creation = co_await std::move(fetching);
        if (!self)
            co_return false;
        // The server's options go to the authenticator, and its result goes back as the body of
        // the second request, which completes the registration.
        auto creating = _authenticator->registerPasskey(creation);
        const Json registration = co_await std::move(creating);
        if (!self)
            co_return false;
        RequestOptions body;
        body.body = registration;
        auto registering = _api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/passkey/register"),
                                     std::move(body));
        co_await std::move(registering);
    } else {
        if (!options.deviceCredential)
            throw deviceSignInUnavailable(
                QStringLiteral("Device sign-in is not available on this server yet."));
        auto storing = storeDeviceCredential(accountId, _api);
        co_await std::move(storing);
    }
    if (!self)
        co_return false;
    // Written only after the credential is in place, so a failure before this point leaves the
    // earlier kind and user as they were. The user comes last because signIn() needs both entries.
    auto flag = setFlag(accountId, passkeys ? QStringLiteral("passkey") : QStringLiteral("biometric"));
    co_await std::move(flag);
    auto remember = setUser(accountId);
    co_await std::move(remember);
    co_return true;
}

// The client is a parameter because biometricSignIn() renews the credential with a client made for
// the new session, not with _api. It is held by reference, so it must live until this task has
// finished.
QCoro::Task<void> DeviceSignIn::storeDeviceCredential(QString accountId, ControlApi& api) {
    const QPointer<DeviceSignIn> self(this);
    auto issuing = api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/device-credential"));
    const Json answer = co_await std::move(issuing);
    const QString sessionId = platform::stringOf(platform::fields::member(answer, "session_id"));
    const QString refreshToken = platform::stringOf(platform::fields::member(answer, "refresh_token"));
    // Without an id there is nothing to revoke, and nothing could turn it off later either.
    if (sessionId.isEmpty())
        throw SignedIn::invalidAnswer();
    if (!self)
        co_return;
    std::exception_ptr failure;
    try {
        // Thrown inside the try on purpose: a session id is known by now, so a missing token takes
        // the same way as a failed write and the credential is revoked.
        if (refreshToken.isEmpty())
            throw SignedIn::invalidAnswer();
        auto keeping = _vault->write(vaultKey(accountId), refreshToken);
        co_await std::move(keeping);
        auto noting = setSession(accountId, sessionId);
        co_await std::move(noting);
    } catch (...) {
        // The failure is carried out of the handler because co_await is not allowed inside a catch
        // block, and the revocation below has to be awaited.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A credential this device cannot use must not stay valid at the cloud.
    try {
        auto revoking = api.send(QByteArrayLiteral("DELETE"), credentialPath(sessionId));
        co_await std::move(revoking);
    } catch (const std::exception&) {
        qCInfo(lcSignIn) << "A device credential that could not be kept could not be revoked either";
    }
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<SignedIn>> DeviceSignIn::signIn(bool automatic) {
    const std::optional<QString> remembered = user();
    // Nothing set up and another run in progress both give an empty answer, not an error.
    if (!remembered || !isSetUp(*remembered) || _busy)
        co_return std::nullopt;
    _busy = true;
    // The number identifies this run. If it is 3 and cancel() raises _attempt to 4, the later
    // comparisons fail and the run ends without a result.
    const int attemptNumber = ++_attempt;
    const QPointer<DeviceSignIn> self(this);
    const QString accountId = *remembered;
    std::optional<SignedIn> signedIn;
    std::exception_ptr failure;
    try {
        auto steps = signInSteps(accountId, kind(accountId).value_or(QString()), automatic, attemptNumber);
        signedIn = co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure && refusedDeviceSignIn(failure)) {
        // The cloud no longer takes this device's way in: turned off here, nothing left to revoke.
        ForgetOptions options;
        // With revoke off, forget() clears the local entries and sends no request for a credential
        // the cloud has just refused.
        options.revoke = false;
        auto forgetting = forget(accountId, options);
        co_await std::move(forgetting);
    }
    if (self)
        _busy = false;
    if (failure)
        std::rethrow_exception(failure);
    co_return signedIn;
}

QCoro::Task<std::optional<SignedIn>> DeviceSignIn::signInSteps(QString accountId, QString kind,
                                                               bool automatic, int attemptNumber) {
    const QPointer<DeviceSignIn> self(this);
    auto asking = _api.authOptions();
    const AuthOptions options = co_await std::move(asking);
    // A cancel during this first request is noticed here, before the passkey or biometric prompt
    // appears.
    if (!self || _attempt != attemptNumber)
        co_return std::nullopt;
    if (kind == u"passkey") {
        // No falling back to the other kind: the person chose passkeys.
        if (!options.passkey)
            co_return std::nullopt;
        auto passkey = passkeySignIn(accountId, automatic, attemptNumber);
        std::optional<SignedIn> signedIn = co_await std::move(passkey);
        co_return signedIn;
    }
    if (!options.deviceCredential)
        co_return std::nullopt;
    auto biometric = biometricSignIn(accountId, attemptNumber);
    std::optional<SignedIn> signedIn = co_await std::move(biometric);
    co_return signedIn;
}

QCoro::Task<std::optional<SignedIn>> DeviceSignIn::passkeySignIn(QString accountId, bool automatic,
                                                                 int attemptNumber) {
    const QPointer<DeviceSignIn> self(this);
    RequestOptions signedOut;
    // There is no session yet, so both login requests are marked as not signed in; the second one
    // starts from a copy of these options.
    signedOut.signedIn = false;
    auto fetching =
        _api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/passkey/login/options"), signedOut);
    const Json requestOptions = co_await std::move(fetching);
    if (!self || _attempt != attemptNumber)
        co_return std::nullopt;
    Json assertion;
    std::exception_ptr refused;
    try {
        auto asking = _authenticator->authenticate(requestOptions, automatic);
        assertion = co_await std::move(asking);
    } catch (...) {
        refused = std::current_exception();
    }
    // A cancelled attempt ends quietly, also when the cancel is what made the platform fail.
    if (!self || _attempt != attemptNumber)
        co_return std::nullopt;
    if (refused)
        std::rethrow_exception(refused);
    RequestOptions login = signedOut;
    login.body = std::move(assertion);
    auto sending =
        _api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/passkey/login"), std::move(login));
    // From here on the cloud may have opened a session. A cancel is therefore not checked at this
    // point but left to finish(), which logs the session out instead of dropping it.
    const Json answer = co_await std::move(sending);
    if (!self)
        co_return std::nullopt;
    const SignedIn fresh = SignedIn::fromAnswer(answer, _api.clock());
    // The person may pick a passkey that belongs to another account, so the answer is compared
    // with the account that was asked for.
    if (fresh.account.id == accountId) {
        auto finishing = finish(attemptNumber, fresh.account, fresh.tokens);
        std::optional<SignedIn> signedIn = co_await std::move(finishing);
        co_return signedIn;
    }
    // The session of the wrong account is closed before the error is thrown. The error carries
    // 400, which refusedDeviceSignIn() does not count, so the passkey setup stays.
    auto ending = logOut(fresh.tokens.accessToken);
    co_await std::move(ending);
    throw ApiException(400, QStringLiteral("different_account"),
                       QStringLiteral("Choose the passkey for this account, or use another sign-in option."));
}

QCoro::Task<std::optional<SignedIn>> DeviceSignIn::biometricSignIn(QString accountId, int attemptNumber) {
    const QPointer<DeviceSignIn> self(this);
    // The platform asks for the face or finger here.
    auto reading = _vault->read(vaultKey(accountId));
    const std::optional<QString> refreshToken = co_await std::move(reading);
    if (!self)
        co_return std::nullopt;
    // Without a stored token there is nothing to exchange. The kind becomes "declined", so
    // isSetUp() answers false from now on and the next signIn() stops at once.
    if (!refreshToken) {
        ForgetOptions options;
        options.revoke = false;
        auto forgetting = forget(accountId, options);
        co_await std::move(forgetting);
        co_return std::nullopt;
    }
    auto exchanging = _api.refresh(*refreshToken);
    const Tokens tokens = co_await std::move(exchanging);
    if (!self)
        co_return std::nullopt;
    // The account is loaded with the new access token through a client of its own. That client
    // lives in this coroutine until the credential has been renewed with it.
    const std::unique_ptr<ControlApi> client = makeControlApi(_api, tokens.accessToken);
    auto loading = client->me();
    const Me me = co_await std::move(loading);
    if (!self)
        co_return std::nullopt;
    // Unlike the passkey path, this uses 401, so signIn() treats it as a refusal and turns device
    // sign-in off.
    if (me.account.id != accountId)
        throw ApiException(401, QStringLiteral("different_account"),
                           QStringLiteral("Use another sign-in option."));
    // The credential just spent is replaced by a new one; without it the next sign-in cannot work.
    bool rotated = true;
    try {
        auto rotating = storeDeviceCredential(accountId, *client);
        co_await std::move(rotating);
    } catch (const std::exception&) {
        // A failed renewal does not fail the sign-in: the tokens already received are still handed
        // over, and only the next device sign-in is given up.
        rotated = false;
    }
    if (!self)
        co_return std::nullopt;
    if (!rotated) {
        qCInfo(lcSignIn) << "The device credential could not be renewed; device sign-in is turned off";
        ForgetOptions options;
        options.revoke = false;
        auto forgetting = forget(accountId, options);
        co_await std::move(forgetting);
    }
    auto finishing = finish(attemptNumber, me.account, tokens);
    std::optional<SignedIn> signedIn = co_await std::move(finishing);
    co_return signedIn;
}

// The last check for both kinds of sign-in. The tokens are handed over only if the attempt is
// still the current one; with attempt 3 and _attempt at 4 the session is logged out and the answer
// is empty.
QCoro::Task<std::optional<SignedIn>> DeviceSignIn::finish(int attemptNumber, Account account, Tokens tokens) {
    if (_attempt == attemptNumber) {
        SignedIn signedIn;
        signedIn.account = std::move(account);
        signedIn.tokens = std::move(tokens);
        co_return signedIn;
    }
    // Cancelled meanwhile: nobody takes this session, so it must not stay open.
    auto ending = logOut(tokens.accessToken);
    co_await std::move(ending);
    co_return std::nullopt;
}

// The logout has to run as the session being closed, so it uses a client made with that access
// token. A failure is only logged, because the callers have their own result to deliver.
QCoro::Task<void> DeviceSignIn::logOut(QString accessToken) {
    const std::unique_ptr<ControlApi> client = makeControlApi(_api, std::move(accessToken));
    try {
        auto ending = client->logout();
        co_await std::move(ending);
    } catch (const std::exception&) {
        qCInfo(lcSignIn) << "A device sign-in session nobody took could not be logged out";
    }
}

QCoro::Task<void> DeviceSignIn::cancel() {
    // Raised before the prompt is closed, so that a sign-in woken by the closing prompt already
    // sees itself as cancelled and does not report an error. _busy stays set until that sign-in
    // has ended.
    ++_attempt;
    try {
        auto cancelling = _authenticator->cancel();
        co_await std::move(cancelling);
    } catch (const std::exception&) {
        qCInfo(lcSignIn) << "The passkey prompt could not be cancelled";
    }
}

QCoro::Task<void> DeviceSignIn::decline(QString accountId) {
    co_await setFlag(std::move(accountId), QStringLiteral("declined"));
    notifyListeners();
}

QCoro::Task<bool> DeviceSignIn::shouldOffer(QString accountId) {
    const QPointer<DeviceSignIn> self(this);
    // Any stored kind settles the question, "declined" included, before the device or the server
    // is asked.
    if (kind(accountId))
        co_return false;
    auto checking = biometricsUsable();
    const bool usable = co_await std::move(checking);
    if (!self || !usable)
        co_return false;
    auto asking = _api.authOptions();
    const AuthOptions options = co_await std::move(asking);
    if (!self)
        co_return false;
    // The device credential needs only the biometric check that has just passed. With passkeys
    // alone, the device must also say that it supports them.
    if (options.deviceCredential)
        co_return true;
    if (!options.passkey)
        co_return false;
    auto supported = passkeysSupported();
    const bool passkeys = co_await std::move(supported);
    co_return passkeys;
}

QCoro::Task<bool> DeviceSignIn::biometricsUsable() {
    auto checking = _authenticator->biometricsUsable();
    const bool usable = co_await std::move(checking);
    co_return usable;
}

// A failure to answer counts as no passkeys, so enable() can still go on to the device credential.
QCoro::Task<bool> DeviceSignIn::passkeysSupported() {
    bool available = false;
    try {
        auto asking = _authenticator->passkeysAvailable();
        available = co_await std::move(asking);
    } catch (const std::exception& error) {
        qCInfo(lcSignIn).noquote() << "The passkey authenticator could not say whether it has passkeys:"
                                   << error.what();
    }
    co_return available;
}

bool DeviceSignIn::hasUser() const {
    const std::optional<QString> id = user();
    // A remembered user alone is not enough: after decline() the user may still be stored while
    // the kind reads "declined", and the answer is then false.
    return id && isSetUp(*id);
}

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
    // A missing kind compares unequal to both texts, so an account without an entry is not set up.
    return current == QStringLiteral("passkey") || current == QStringLiteral("biometric");
}

QString DeviceSignIn::vaultKey(const QString& accountId) const {
    // The vault is not reached through the server's preferences, so the server scope is part of
    // the key and keeps equal account ids on different servers apart.
    return QStringLiteral("brenvik.") + _prefs.serverScope() + QStringLiteral("device-signin.") + accountId;
}

QCoro::Task<void> DeviceSignIn::setFlag(QString accountId, QString value) {
    auto write = _prefs.server().setString(deviceSignInKindKey(accountId), std::move(value));
    co_await std::move(write);
}

QCoro::Task<void> DeviceSignIn::setSession(QString accountId, std::optional<QString> value) {
    const QString key = deviceSignInSessionKey(accountId);
    // An empty value removes the entry, so sessionFlag() then finds nothing to revoke.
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
    // Read first because the entry is removed below, while the revocation at the end still needs
    // the id.
    const std::optional<QString> credential = sessionFlag(accountId);
    // Only the biometric kind keeps an entry in the vault. The kind has to be checked before it is
    // overwritten with "declined" below.
    if (options.erase && kind(accountId) == QStringLiteral("biometric")) {
        try {
            auto erase = _vault->write(vaultKey(accountId), std::nullopt);
            co_await std::move(erase);
        } catch (const std::exception&) {
            // The entry is useless once the kind reads "declined"; turning sign-in off must not stop here.
            qCWarning(lcSignIn) << "The biometric sign-in entry could not be deleted; it is left in place";
        }
    }
    // The local entries go before the cloud is asked, so this device is already switched off if
    // the revocation fails or takes long.
    auto decline = setFlag(accountId, QStringLiteral("declined"));
    co_await std::move(decline);
    auto dropCredential = setSession(accountId, std::nullopt);
    co_await std::move(dropCredential);
    // The remembered user may be a different account, whose entry must stay.
    if (user() == accountId) {
        auto dropUser = setUser(std::nullopt);
        co_await std::move(dropUser);
    }
    if (options.revoke && credential) {
        // The caller can pass another client for the revocation. It is used by pointer, so it must
        // live until this task has finished.
        ControlApi& api = options.controlApi ? *options.controlApi : _api;
        try {
            auto revoke = api.send(QByteArrayLiteral("DELETE"), credentialPath(*credential));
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

#include "moc_device_sign_in.cpp"
