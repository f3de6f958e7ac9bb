/*
 * Registers this device's push token with the cloud for the signed-in account, follows token
 * refreshes, and rings an incoming call for a limited time. registerThisDevice fetches the token
 * and hands it to registerToken, which notes the api, prefs and account that tokenRefreshed later
 * reuses. onIncomingCall sets the ringing call, starts its stop timer and reports the ring in the
 * background. The account may change or the object may go while a coroutine waits, so both are
 * checked again after the wait.
 */
#include "brenvik_app/src/cloud/push_hooks.h"

#include "brenvik_app/src/cloud/api.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <utility>

Q_LOGGING_CATEGORY(lcPush, "brenvik.cloud")

namespace brenvik {

namespace {

// Linux has no push-message service: the session goes on without push.
class NoPushClient final : public PushClient {
public:
    QCoro::Task<std::optional<QString>> token() override { co_return std::nullopt; }
    QCoro::Task<PushPermission> requestPermission(PushPermissionAsk) override {
        co_return PushPermission::denied;
    }
};

// Where a call's own requests go: a staff call under its business, a customer call under the market.
QString callPath(const IncomingCall& call) {
    // A customer call "c7" gives /api/market/calls/c7, to which reportRinging adds /ringing. Any
    // other kind takes the tenant path.
    if (call.kind == QStringLiteral("customer"))
        return QStringLiteral("/api/market/calls/") + pathSegment(call.callId);
    return tenantPath(call.tenant, QStringLiteral("/team-calls/") + pathSegment(call.callId));
}

} // namespace

std::unique_ptr<PushClient> systemPushClient() {
    return std::make_unique<NoPushClient>();
}

Push::Push(Options options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options)) {
    // Timers passed in win over a clock passed in. The clock matters just when the timers are made
    // here.
    if (_options.timers) {
        _timers = _options.timers;
    } else {
        const platform::Clock& clock = _options.clock ? *_options.clock : platform::systemClock();
        _ownTimers = std::make_unique<platform::ClockTimers>(clock);
        _timers = _ownTimers.get();
    }
    if (_options.client)
        connect(_options.client, &PushClient::tokenRefreshed, this, &Push::tokenRefreshed);
}

Push::~Push() {
    // The timer's callback captures `this`, and timers passed in can outlive this object, so a
    // ring still running must be cancelled.
    if (_ringTimer)
        _timers->cancel(*_ringTimer);
}

std::optional<QString> Push::currentAccount() const {
    // Without an account function the device counts as signed out.
    return _options.account ? _options.account() : std::nullopt;
}

QCoro::Task<void> Push::registerToken(ControlApi& api, Prefs prefs, std::optional<QString> token) {
    if (!token || token->isEmpty())
        co_return;
    // Taken before the request goes out, to compare with the account signed in when the answer
    // arrives.
    const std::optional<QString> account = currentAccount();
    QPointer<Push> self(this);
    QCoro::Task<std::optional<QString>> registering =
        api.registerDevice(_options.app, _options.appVersion, std::move(*token));
    const std::optional<QString> deviceId = co_await std::move(registering);
    // Another account signed in (or out) while this one registered: its own registration follows.
    if (!self || self->currentAccount() != account)
        co_return;
    // Noted even when the cloud answers without a device id, so refreshed tokens are followed in
    // that case too.
    _registration = Registration{&api, prefs, account};
    if (deviceId) {
        QCoro::Task<void> storing =
            prefs.server().setString(QStringLiteral("brenvik.push.device"), *deviceId);
        co_await std::move(storing);
    }
}

QCoro::Task<void> Push::registerThisDevice(ControlApi& api, Prefs prefs) {
    if (!_options.client)
        co_return;
    QPointer<Push> self(this);
    QCoro::Task<std::optional<QString>> asking = _options.client->token();
    std::optional<QString> token = co_await std::move(asking);
    // `self` is tested first because the object may have been destroyed while the token was being
    // fetched.
    if (!self || !token)
        co_return;
    QCoro::Task<void> registering = registerToken(api, std::move(prefs), std::move(token));
    co_await std::move(registering);
}

void Push::forget() {
    _registration.reset();
}

void Push::tokenRefreshed(const QString& token) {
    // A token is this device's for the account it was registered for; a new account registers itself.
    if (!_registration || _registration->account != currentAccount())
        return;
    platform::startGuarded(this, registerToken(*_registration->api, _registration->prefs, token));
}

void Push::onIncomingCall(IncomingCall call) {
    // A call that comes in during an active one leaves the ring state and the timer untouched and
    // is not reported.
    if (_options.callActive && _options.callActive())
        return;
    _ringing = call;
    emit ringingChanged();
    // A newer call replaces the older one and gets its full time. With calls at 0 s and 30 s,
    // ringing ends at 70 s; the first timer would have cut it off at 40 s.
    if (_ringTimer)
        _timers->cancel(*_ringTimer);
    _ringTimer = _timers->start(ringFor, [this] {
        // The timer has fired, so its id is dropped first and nothing tries to cancel it later.
        _ringTimer.reset();
        stopRingHere();
    });
    platform::startGuarded(this, sayRinging(std::move(call)));
}

void Push::stopRingHere() {
    if (!_ringing)
        return;
    // Cleared before the signal, so a listener that reads ringing() finds no call.
    _ringing.reset();
    emit ringingChanged();
}

QCoro::Task<void> Push::sayRinging(IncomingCall call) {
    // No function, or a null client from it, means the service is not told; the ring here is not
    // affected.
    ControlApi* api = _options.ringingClient ? _options.ringingClient(call) : nullptr;
    if (!api)
        co_return;
    try {
        QCoro::Task<void> saying = reportRinging(*api, std::move(call));
        co_await std::move(saying);
    } catch (...) {
        // The ring goes on here either way; the service only learns less.
        qCWarning(lcPush).noquote() << QStringLiteral("[push] “ringing” not said: ") +
                                           platform::failureMessage(std::current_exception());
    }
}

QCoro::Task<void> Push::reportRinging(ControlApi& api, IncomingCall call) {
    // A failed request throws to the caller. sayRinging catches it, while a direct caller has to
    // handle it.
    QCoro::Task<Json> sending = api.send("POST", callPath(call) + QStringLiteral("/ringing"));
    co_await std::move(sending);
}

void Push::started() {
    if (_started)
        return;
    // Set before the callback, so a call back into started() from there returns at once.
    _started = true;
    if (_options.sessionChanged)
        _options.sessionChanged();
}

QCoro::Task<bool> Push::askPermission() {
    if (!_options.client)
        co_return false;
    // The kinds not set here stay false and are not asked for.
    PushPermissionAsk ask;
    ask.alert = true;
    ask.badge = true;
    ask.sound = true;
    QCoro::Task<PushPermission> asking = _options.client->requestPermission(ask);
    const PushPermission status = co_await std::move(asking);
    // Provisional counts as permission; denied and notDetermined both give false.
    co_return status == PushPermission::authorized || status == PushPermission::provisional;
}

} // namespace brenvik
