/*
 * Registers this device's push token with the service for the signed-in account, follows later
 * token changes and removes the device again. registerFor and enable set _registeredFor and run
 * registerDevice, which waits for the push client, fetches a token, sends it and then subscribes
 * to refreshed ones. _registeredFor also marks which run is current: a run remembers the value it
 * started with and gives up when a check finds another. Tokens and device ids go into _secrets as
 * they become known.
 */
#include "brenvik_app/src/push/push.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_observability/app_monitoring.h"

#include "platform/async/start_guarded.h"

#include <array>
#include <utility>

namespace brenvik {

namespace {

const QString pushDeviceKey = QStringLiteral("brenvik.push.device");

// The pause after each failed attempt of a registration run.
constexpr std::array<std::chrono::seconds, 4> pushRegistrationWaits{
    std::chrono::seconds(5), std::chrono::seconds(30), std::chrono::seconds(120), std::chrono::seconds(600)};
constexpr int pushPlatformTokenChecks = 10;

// Provisional permission is enough to register.
bool pushPermits(platform::PushPermission permission) {
    return permission == platform::PushPermission::authorized ||
           permission == platform::PushPermission::provisional;
}

} // namespace

// A second call for the same account does nothing while _registeredFor still names it. A run that
// finds no permission, or uses up its attempts, clears that value so a later call can start again.
void Push::registerFor(QString accountId) {
    if (!offered() || !signedIn())
        return;
    if (accountId == _registeredFor)
        return;
    sendCustomerDeclines();
    _registeredFor = std::move(accountId);
    _work.start(registerDevice(_auth->api(), _auth->prefs()));
}

QCoro::Task<void> Push::registerDevice(ControlApi& api, Prefs prefs) {
    QPointer<Push> self(this);
    const std::optional<QString> key = _registeredFor;
    // The api is a plain reference, so this weak handle tells after a wait whether it may still be
    // used.
    const std::weak_ptr<const int> apiAlive = api.lifetime();
    if (!key)
        co_return;
    try {
        // Holds its own share, so the object being waited on survives even if Push is destroyed
        // meanwhile.
        const std::shared_ptr<platform::OnceResult> ready = _ready;
        auto waiting = ready->wait();
        co_await std::move(waiting);
    } catch (...) {
        // The client never started: there is nothing to register with.
        co_return;
    }
    if (!self || !offered())
        co_return;
    for (int attempt = 1; attempt <= registrationAttempts; ++attempt) {
        if (!self || _registeredFor != key || apiAlive.expired())
            co_return;
        // C++ forbids co_await inside a catch handler, so the exception is kept here and the pause
        // comes after the block.
        std::exception_ptr failure;
        try {
            auto asking = deviceTokens();
            const Tokens tokens = co_await std::move(asking);
            if (!self || _registeredFor != key || apiAlive.expired())
                co_return;
            if (!tokens.fcm) {
                // No permission, no token: a later sign-in, session change or enable starts again.
                _registeredFor.reset();
                co_return;
            }
            auto registering = registerToken(api, prefs, tokens.fcm);
            co_await std::move(registering);
            if (!self || apiAlive.expired())
                co_return;
            followTokens(api, prefs, *key);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        logFailure(QStringLiteral("registering this device failed (attempt %1): ").arg(attempt), failure);
        if (attempt == registrationAttempts) {
            // Cleared just when it is still this run's key; by now it may belong to a newer
            // account.
            if (_registeredFor == key)
                _registeredFor.reset();
            co_return;
        }
        // The pauses are 5, 30, 120 and 600 seconds. Attempt 1 reads index 0, and the last attempt
        // has returned above, so the four entries cover at most five attempts; raising
        // registrationAttempts beyond that needs a longer table.
        auto pausing = wait(pushRegistrationWaits[size_t(attempt - 1)]);
        co_await std::move(pausing);
    }
}

// Empty Tokens mean no permission or a destroyed Push, which registerDevice treats as a reason to
// stop. Exceptions mean a failed attempt and lead to a retry.
QCoro::Task<Push::Tokens> Push::deviceTokens() {
    QPointer<Push> self(this);
    platform::PushClient* client = _client;
    auto reading = client->permission();
    const platform::PushPermission permission = co_await std::move(reading);
    if (!self || !pushPermits(permission))
        co_return Tokens{};
    // Ten checks with a second after each miss, so about ten seconds besides the calls themselves.
    for (int check = 0; check < pushPlatformTokenChecks; ++check) {
        auto asking = client->platformToken();
        const std::optional<QString> platformToken = co_await std::move(asking);
        if (!self)
            co_return Tokens{};
        if (platformToken) {
            _secrets.append(*platformToken);
            break;
        }
        auto pausing = wait(std::chrono::seconds(1));
        co_await std::move(pausing);
        if (!self)
            co_return Tokens{};
    }
    // Fails while the platform token is still missing: a failed attempt.
    auto fetching = client->token();
    const QString token = co_await std::move(fetching);
    if (self)
        _secrets.append(token);
    co_return Tokens{token, std::nullopt};
}

// Lets exceptions out: registerDevice retries on them, and the subscription in followTokens logs
// them.
QCoro::Task<void> Push::registerToken(ControlApi& api, Prefs prefs, std::optional<QString> token) {
    if (!token)
        co_return;
    QPointer<Push> self(this);
    _secrets.append(*token);
    auto registering = api.registerDevice(_kind, appVersion(), *token);
    const std::optional<QString> deviceId = co_await std::move(registering);
    if (!deviceId)
        co_return;
    if (self)
        _secrets.append(*deviceId);
    // Stored even if Push is gone by now, since prefs is this coroutine's own copy. unregister
    // needs the id to delete the device.
    auto storing = prefs.server().setString(pushDeviceKey, *deviceId);
    co_await std::move(storing);
}

void Push::followTokens(ControlApi& api, Prefs prefs, QString key) {
    // Dropping the old connection first keeps one subscription at a time, so a refreshed token
    // isn't registered twice.
    QObject::disconnect(_tokenSubscription);
    ControlApi* client = &api;
    _tokenSubscription =
        connect(_client, &platform::PushClient::tokenRefreshed, this,
                [this, client, prefs, key, alive = api.lifetime()](const QString& token) {
                    // The connection can outlast the sign-in it was made for: the key shows an
                    // account change, and alive guards the plain api pointer.
                    if (_registeredFor != key || alive.expired())
                        return;
                    _work.start(registerToken(*client, prefs, token), [this](std::exception_ptr error) {
                        logFailure(QStringLiteral("registering this device failed: "), error);
                    });
                });
}

QCoro::Task<bool> Push::defaultAskPermission() {
    platform::PushPermissionAsk ask;
    ask.alert = true;
    ask.badge = true;
    ask.sound = true;
    auto asking = _client->requestPermission(ask);
    const platform::PushPermission answer = co_await std::move(asking);
    co_return pushPermits(answer);
}

QString Push::appVersion() const {
    if (!_options.appVersion.isEmpty())
        return _options.appVersion;
    const AppMonitoring::Config build = AppMonitoring::buildConfig();
    // Version "1.4" with build number "27" gives "1.4+27".
    return build.version + QLatin1Char('+') + build.buildNumber;
}

QCoro::Task<bool> Push::enable() {
    if (!offered() || !signedIn() || !_ready->done() || _unavailable)
        co_return false;
    QPointer<Push> self(this);
    QPointer<Auth> auth = _auth;
    // The person may take long to answer. Comparing the generation afterwards shows whether the
    // sign-in changed meanwhile, and then the grant isn't used to register.
    const int generation = auth->generation();
    auto asking = _askPermission ? _askPermission() : defaultAskPermission();
    const bool granted = co_await std::move(asking);
    // Sent after a refusal too, so listeners learn that the question was answered.
    if (self)
        emit availabilityChanged();
    if (!self || !granted || !auth || _auth != auth || !auth->tokens() || auth->generation() != generation)
        co_return false;
    // Unlike registerFor, there is no same-account check, so enabling registers again. Without an
    // active account id the fixed text serves as the key.
    _registeredFor = auth->accounts().active().value_or(QStringLiteral("signed-in"));
    auto registering = registerDevice(auth->api(), auth->prefs());
    co_await std::move(registering);
    // True means permission was granted and the run has ended; registerDevice deals with its own
    // failures, so it is no proof of a registration.
    co_return true;
}

QCoro::Task<void> Push::unregister() {
    if (!_auth)
        co_return;
    QPointer<Push> self(this);
    // Both are dropped before the first wait, so a token refreshed during the deletion is not
    // registered by the old subscription.
    QObject::disconnect(_tokenSubscription);
    _registeredFor.reset();
    ControlApi& api = _auth->api();
    Prefs prefs = _auth->prefs();
    const std::optional<QString> device = prefs.server().getString(pushDeviceKey);
    if (!device)
        co_return;
    if (self)
        _secrets.append(*device);
    try {
        auto deleting = api.deleteDevice(*device);
        co_await std::move(deleting);
    } catch (const ApiException& error) {
        // The service forgot the device already.
        if (error.status() != 404)
            throw;
    }
    // Reached once the service has deleted the device or no longer knew it. After another error
    // the id stays stored, so a later call can try again.
    auto removing = prefs.server().remove(pushDeviceKey);
    co_await std::move(removing);
}

} // namespace brenvik
