#pragma once

#include "brenvik_app/src/calls/incoming_call.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/push/push_messages.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/region_service.h"

#include "platform/async/once_result.h"
#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"
#include "platform/desktop/url_opener.h"
#include "platform/push/push_client.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
class LocalNotifications;
class SecureStore;
struct NotificationResponse;
} // namespace platform

namespace brenvik {

class AppLocalizations;
class Auth;
class CallController;
class CloudSession;
class ControlApi;
class PushNavigator;
class RemoteModel;
class TeamCalls;

// The push service of the cloud client: registers this device for the signed-in account, follows token
// refreshes, withdraws the registration at sign-out, asks for notification permission, and routes the
// messages that arrive while the application runs or whose notification was opened. Background failures
// are logged with "[push] " and never shown; push tokens and device ids never reach the log.
class Push : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds ringFor{40};
    // An opened call notification rings only while younger than this.
    static constexpr std::chrono::seconds openedCallRings{35};
    static constexpr std::chrono::seconds answerWait{15};
    static constexpr std::chrono::seconds openWait{60};
    static constexpr std::chrono::seconds longestVoiceNote{60};
    static constexpr int registrationAttempts = 5;

    struct Options {
        // Not owned; null: this platform's client, owned by the service.
        platform::PushClient* client = nullptr;
        // Not owned; null: no desktop notifications.
        platform::LocalNotifications* notifications = nullptr;
        // The system clock and timers when null.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
        // The version text sent with the registration; empty: the application's version and build.
        QString appVersion{};
        // Whether the region offers a service; null: the process's regions.
        std::function<bool(RegionService)> regionHas{};
        // The secret store the saved sign-in is read from; null: this device's.
        std::shared_ptr<platform::SecureStore> secrets{};
        // The preferences as another context may have written them; null: Prefs::load.
        std::function<QCoro::Task<Prefs>()> loadPrefs{};
        // A client on the build's default API base for the paths without a session; null: a new one.
        std::function<std::unique_ptr<ControlApi>()> savedSessionApi{};
        // Opens a web link in the browser; null: the desktop's browser.
        platform::UrlOpener openUrl{};
        // The link of the signed-in person's section of a business; unset: sections cannot be opened.
        std::function<QCoro::Task<QUrl>(ControlApi& api, QString tenant)> sectionLink{};
        // Shows a short line on a remote model; null: its own toast.
        std::function<void(RemoteModel& model, const QString& text)> toast{};
    };

    // The one service of the process, made on first use with the default options.
    static Push& instance();

    explicit Push(Options options, QObject* parent = nullptr);
    ~Push() override;

    const QString& kind() const { return _kind; }
    void setKind(QString kind) { _kind = std::move(kind); }

    // Starts the service once; later calls wait for the same start. Without push in the region, nothing.
    QCoro::Task<void> start();
    void attachSession(CloudSession* session);
    void attachAuth(Auth* auth);
    // A newly signed-in account.
    void registerFor(QString accountId);
    // The registration run for the current registeredFor; `api` must outlive the service's use of it.
    QCoro::Task<void> registerDevice(ControlApi& api, Prefs prefs);
    // Asks for notification permission and, when granted, registers; false without a signed-in Auth.
    QCoro::Task<bool> enable();
    // Withdraws the registration; the sign-out hook of the attached Auth.
    QCoro::Task<void> unregister();

    const std::optional<QString>& registeredFor() const { return _registeredFor; }

    void setMessageShower(std::function<void(QString)> shower);
    void setCallNoteShower(std::function<void(QString title, QString note)> shower);
    void setNavigator(PushNavigator* navigator) { _navigator = navigator; }
    PushNavigator* navigator() const { return _navigator; }
    void setOpenBusiness(std::function<QCoro::Task<void>()> open) { _openBusiness = std::move(open); }
    void setOpenCustomerSide(std::function<void()> open) { _openCustomerSide = std::move(open); }
    void setAskPermission(std::function<QCoro::Task<bool>()> ask) { _askPermission = std::move(ask); }
    // The program's section link request (the business home's), for opened "section" messages.
    void setSectionLink(std::function<QCoro::Task<QUrl>(ControlApi& api, QString tenant)> link) {
        _options.sectionLink = std::move(link);
    }
    // Not owned; both outlive the service or are cleared first.
    void setCallServices(CallController* controller, TeamCalls* teamCalls);
    // Hands the controller a line over the model (null: none); the same model again is ignored.
    void setModel(RemoteModel* model);

    // The call ringing on this device.
    const std::optional<IncomingCall>& ringingCall() const { return _ringingCall; }

    // For the settings views: the region offers push; the client did not start; the permission as it
    // stands (none when it cannot be read).
    bool offered() const;
    bool unavailable() const { return _unavailable; }
    QCoro::Task<std::optional<platform::PushPermission>> permissionNow();

    // Message handling; the push client's signals run these.
    QCoro::Task<void> _onMessage(platform::PushMessage message);
    QCoro::Task<void> _openSection(platform::PushMessage message);
    QCoro::Task<void> _onLocalNotification(platform::NotificationResponse response);
    QCoro::Task<void> answerMarketRequest(PushData data, std::optional<QString> action);
    void onIncomingCall(IncomingCall call);
    void _showMessage(const QString& text, CloudSession* session = nullptr);
    // " · " with "·", or "،" in a Persian business's wording.
    QString _separator() const;
    // The session's business, entered and with its engine model when it comes within `longest`.
    QCoro::Task<CloudSession*> _waitForBusiness(QString tenant, std::chrono::milliseconds longest);

signals:
    void ringingCallChanged();
    // offered(), unavailable() or the permission may have changed.
    void availabilityChanged();

private:
    struct Tokens {
        std::optional<QString> fcm{};
        std::optional<QString> voip{};
    };

    // Start and listeners (push.cpp).
    QCoro::Task<void> startNow();
    void markReady();
    void sessionChanged();
    void authChanged();
    bool signedIn() const;
    QCoro::Task<void> wait(std::chrono::milliseconds time);
    // The wording of the session's current business for its signed-in account.
    QString localeOf(CloudSession* session) const;
    void toast(RemoteModel& model, const QString& text) const;
    // Logs one "[push] " line with any token or device id of this run blanked out.
    void log(const QString& line) const;
    void logFailure(const QString& what, const std::exception_ptr& error) const;
    // Makes `business` the session's current one: when another is current, or also when it is current but
    // not ready; false (the failure logged with `failure`) when entering failed or the session went.
    enum class EnterWhen { another, notReady };
    QCoro::Task<bool> enterBusiness(QPointer<CloudSession> session, Workspace business, EnterWhen when,
                                    QString failure);

    // Registration (push_registration.cpp).
    QCoro::Task<Tokens> deviceTokens();
    QCoro::Task<void> registerToken(ControlApi& api, Prefs prefs, std::optional<QString> token);
    void followTokens(ControlApi& api, Prefs prefs, QString key);
    QCoro::Task<bool> defaultAskPermission();
    QString appVersion() const;

    // Routing (push_routing.cpp).
    QCoro::Task<void> openCallNote(platform::PushMessage message);
    void openPlaceNews(const PushData& data);
    QCoro::Task<void> openConversation(PushData data);
    QCoro::Task<void> openSectionOf(PushData data);
    // Up to 60 checks a second apart for a signed-in session, opening the business side first.
    QCoro::Task<CloudSession*> signedInSessionWithin60s();
    QCoro::Task<RemoteModel*> waitForModel(QPointer<CloudSession> session);

    // Calls (push_calls.cpp).
    void onCallMessage(const PushData& data);
    void stopRingHere();
    QCoro::Task<void> sayRinging(IncomingCall call);
    QCoro::Task<void> sayRingingWithSavedSession(IncomingCall call);
    void sendDeclines(CloudSession& session);
    void sendCustomerDeclines();

    // Market requests (push_market.cpp).
    QCoro::Task<void> onMarketMessage(platform::PushMessage message);
    QCoro::Task<QString> tenantLocale(QString tenant);
    QCoro::Task<void> showMarketNotification(PushData data, QString line, QString locale);

    Options _options;
    std::unique_ptr<platform::PushClient> _ownClient;
    platform::PushClient* _client = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers;
    platform::ClockTimers* _timers = nullptr;
    const platform::Clock* _clock = nullptr;

    QString _kind = QStringLiteral("customer");
    std::shared_ptr<platform::OnceResult> _ready = std::make_shared<platform::OnceResult>();
    std::shared_ptr<platform::OnceResult> _started = std::make_shared<platform::OnceResult>();
    bool _unavailable = false;
    QPointer<CloudSession> _session;
    platform::Notifier::ListenerId _sessionListener = 0;
    QPointer<Auth> _auth;
    platform::Notifier::ListenerId _authListener = 0;
    std::optional<QString> _registeredFor{};
    QMetaObject::Connection _tokenSubscription{};
    std::function<void(QString)> _messageShower{};
    std::optional<QString> _pendingMessage{};
    QPointer<CallController> _callController;
    TeamCalls* _teamCalls = nullptr;
    std::optional<IncomingCall> _ringingCall{};
    std::optional<quint64> _ringTimer{};
    PushNavigator* _navigator = nullptr;
    std::vector<IncomingCall> _declines{};
    QPointer<RemoteModel> _model;
    RemoteModel* _modelRaw = nullptr;
    QMetaObject::Connection _modelGone{};
    bool _modelHanded = false;
    std::function<QCoro::Task<void>()> _openBusiness{};
    std::function<void()> _openCustomerSide{};
    std::function<QCoro::Task<bool>()> _askPermission{};
    std::function<void(QString, QString)> _callNoteShower{};
    // Secrets of this run that no log line may show.
    QStringList _secrets{};
    // Last: what the service set off ends before the rest of it goes.
    platform::OwnedWork _work;
};

// A button answer received outside the running views: answers with the saved sign-in and shows the
// answer as a notification of the request. Nothing on this desktop hands it over yet.
QCoro::Task<void> brenvikMarketAction(platform::NotificationResponse response,
                                      platform::LocalNotifications* notifications,
                                      std::shared_ptr<platform::SecureStore> secrets = nullptr);
// A message received outside the running views; nothing on this desktop calls it.
QCoro::Task<void> brenvikBackgroundMessage(platform::PushMessage message);

} // namespace brenvik
