#pragma once

#include "brenvik_app/src/prefs.h"

#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace brenvik {

class ControlApi;

// What the system answered when asked to show notifications.
enum class PushPermission { authorized, provisional, denied, notDetermined };

// The kinds of notification permission a request asks for.
struct PushPermissionAsk {
    bool alert = false;
    bool badge = false;
    bool sound = false;
    bool provisional = false;
    bool critical = false;
    bool announcement = false;
    bool carPlay = false;
};

// A call that a push message says is ringing for this person.
struct IncomingCall {
    QString tenant{};
    QString callId{};
    // "team" for a call between staff, "customer" for a customer's call.
    QString kind = QStringLiteral("team");
};

// The platform's push-message service: this device's push token, its refreshes, and the permission to
// show notifications.
class PushClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None where the platform has no push service.
    virtual QCoro::Task<std::optional<QString>> token() = 0;
    virtual QCoro::Task<PushPermission> requestPermission(PushPermissionAsk ask) = 0;

signals:
    // The service handed this device a new token.
    void tokenRefreshed(const QString& token);
};

// This platform's push client. Linux has no push service: no token ever, and no notification permission.
std::unique_ptr<PushClient> systemPushClient();

// The session-side pieces of push: registering this device with the cloud, following token refreshes
// for the account it registered, asking for notification permission, and ringing a team call here.
class Push : public QObject {
    Q_OBJECT
public:
    // A ringing call stops ringing on this device this long after it started.
    static constexpr std::chrono::seconds ringFor{40};

    struct Options {
        // Not owned; must outlive the push.
        PushClient* client = nullptr;
        // Sent as "app" with every registration.
        QString app = QStringLiteral("business");
        // The application's version, "+" and its build number.
        QString appVersion{};
        // The ring's stop timer runs on these; the system clock when null.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
        // The account signed in now; none while signed out.
        std::function<std::optional<QString>()> account{};
        // Whether this device is already on a call.
        std::function<bool()> callActive{};
        // The client that tells the service where a call rings; none: it is not told.
        std::function<ControlApi*(const IncomingCall&)> ringingClient{};
        // Registers the signed-in account once push has started.
        std::function<void()> sessionChanged{};
    };

    explicit Push(Options options, QObject* parent = nullptr);
    ~Push() override;

    // Registers this device for push messages with `token` (none: nothing) and keeps the device id the
    // cloud answers. Refreshed tokens are registered again while the account noted here stays signed in.
    // `api` must outlive the push or a later registration (or forget()).
    QCoro::Task<void> registerToken(ControlApi& api, Prefs prefs, std::optional<QString> token);
    // registerToken with the push client's own token; without a push service nothing is sent.
    QCoro::Task<void> registerThisDevice(ControlApi& api, Prefs prefs);
    // Stops following token refreshes.
    void forget();

    // Shows a ringing call on this device, unless a call is already active here.
    void onIncomingCall(IncomingCall call);
    // The call ringing here now; the in-call screen follows ringingChanged.
    const std::optional<IncomingCall>& ringing() const { return _ringing; }
    // Tells the service through `api` that the call rings on this device.
    static QCoro::Task<void> reportRinging(ControlApi& api, IncomingCall call);

    // Marks push as started (once) and registers the signed-in account.
    void started();
    bool isStarted() const { return _started; }
    // True when the system lets notifications show (authorized or provisional).
    QCoro::Task<bool> askPermission();

signals:
    void ringingChanged();

private:
    struct Registration {
        ControlApi* api = nullptr;
        Prefs prefs;
        std::optional<QString> account{};
    };

    std::optional<QString> currentAccount() const;
    void tokenRefreshed(const QString& token);
    void stopRingHere();
    QCoro::Task<void> sayRinging(IncomingCall call);

    Options _options;
    std::unique_ptr<platform::ClockTimers> _ownTimers;
    platform::ClockTimers* _timers = nullptr;
    std::optional<Registration> _registration{};
    std::optional<IncomingCall> _ringing{};
    std::optional<platform::ClockTimers::Id> _ringTimer{};
    bool _started = false;
};

} // namespace brenvik
