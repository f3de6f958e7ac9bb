#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/device_facilities.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/modes/business_edition.h"
#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/root/accounts_port.h"
#include "brenvik_app/src/root/app_link_host.h"
#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/root/first_screen.h"
#include "brenvik_app/src/views/edition.h"
#include "brenvik_environment/server_region.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
class SecureStore;
} // namespace platform

namespace platform::http {
class HttpClient;
} // namespace platform::http

namespace brenvik {

class Auth;
class ControlApi;
class CustomerVisits;
class DriverDutyPort;
class LinkSource;
class PushPort;
class TokenVault;

/**
 * @brief The root of the application: holds the sign-in, the app mode, the cloud session of cloud mode, the
 * account last reported and an e-mail link waiting to be shown, and decides the first screen from them.
 * The start-up makes one per root view and destroys it with the view; start() wires it, dispose() (or the
 * destructor) undoes every wiring.
 */
class BrenvikAppState : public QObject, public AppLinkHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start-up makes the root state")
    Q_PROPERTY(brenvik::Edition* edition READ edition CONSTANT)
    Q_PROPERTY(brenvik::ModeController* modes READ modesForViews CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    /** @brief "emailLink", "joinApp", "terms" or "home". */
    Q_PROPERTY(QString firstScreen READ firstScreenName NOTIFY screenChanged)
    /** @brief The home of the current mode: "chooser", "cloud" or "local". */
    Q_PROPERTY(QString homeKind READ homeKindText NOTIFY screenChanged)
    /** @brief The registered page the current screen needs ("" for the chooser and the local host). */
    Q_PROPERTY(QString pageName READ pageName NOTIFY screenChanged)
    /** @brief Where that page's QML file is; empty when no area registered it. */
    Q_PROPERTY(QUrl pageSource READ pageSource NOTIFY screenChanged)
    /** @brief Names the page and the cloud session it is for; "" while no registered page shows. */
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY screenChanged)
    /** @brief The screen needs a page that is not part of the build: the stop-gap page shows instead. */
    Q_PROPERTY(bool showsStopGap READ showsStopGap NOTIFY screenChanged)
    /** @brief The language of the first screens: "en" or "fa". */
    Q_PROPERTY(QString localeName READ localeName NOTIFY screenChanged)
    /** @brief The wording handed to the pages: "faDigits" for Persian, else "en". */
    Q_PROPERTY(QString wording READ wording NOTIFY screenChanged)
    /** @brief Changes with every new cloud session, so the cloud page starts afresh for it. */
    Q_PROPERTY(int sessionKey READ sessionKey NOTIFY screenChanged)
    /** @brief The cloud client's session of cloud mode, for the cloud page; null outside cloud mode. */
    Q_PROPERTY(QObject* cloudSession READ cloudSessionObject NOTIFY screenChanged)
    /** @brief The accounts controller for the views; null before start() and for the idle form. */
    Q_PROPERTY(QObject* accounts READ accountsObject NOTIFY screenChanged)

public:
    struct Options {
        // The sign-in's secure storage; none: a store that keeps nothing, so the sign-in lasts this run.
        std::shared_ptr<platform::SecureStore> secrets{};
        // Null: the system clock and timers of the state's own.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
        // Null: the process's default HTTP client.
        platform::http::HttpClient* client = nullptr;
        // None: the modes of this kind of device.
        std::optional<QList<AppMode>> offeredModes{};
        SiteHandOff siteHandOff{};
        // None: the cloud client's session.
        CloudSessionFactory makeSession{};
        // Null: the idle forms.
        std::shared_ptr<PushPort> push{};
        std::shared_ptr<DriverDutyPort> driverDuty{};
        AccountsFactory makeAccounts{};
        // The process's links (the start link, then later ones); null: none arrive.
        LinkSource* links = nullptr;
        // Where an e-mail link waits across the restart its switch to cloud causes; null: nowhere.
        std::shared_ptr<TokenVault> linkVault{};
        // Null: the process's visit values.
        CustomerVisits* visits = nullptr;
        // How long the first session's restore waits for a kept link to be replayed.
        std::chrono::milliseconds replayLimit{2000};
        // Device sign-in's passkey authenticator and biometric check; null members: the system's.
        DeviceFacilities devices{};
    };

    static inline const QString appTitle = QStringLiteral("Brenvik Business");

    // `edition` null: the business edition.
    BrenvikAppState(Prefs prefs, std::optional<ServerRegion> region, Edition* edition, Options options,
                    QObject* parent = nullptr);
    BrenvikAppState(Prefs prefs, std::optional<ServerRegion> region, Edition* edition = nullptr,
                    QObject* parent = nullptr);
    ~BrenvikAppState() override;

    const Prefs& prefs() const { return _prefs; }
    const std::optional<ServerRegion>& region() const { return _region; }
    Edition* edition() const { return _edition; }
    // The API base of this root's region.
    QUrl apiBaseUrl() const;
    // The HTTP client the root's requests go through; null: the process's default client.
    platform::http::HttpClient* httpClient() const { return _options.client; }
    // The client of the sign-in, for the gates' requests of the signed-in account.
    std::shared_ptr<ControlApi> api();

    // Each made on first use.
    ModeController& modes();
    Auth& auth();
    // Made by start().
    AccountsPort* accounts() const { return _accounts.get(); }
    const std::optional<Account>& account() const { return _account; }
    const std::optional<EmailLink>& pendingLink() const { return _pendingLink; }
    bool mounted() const { return _mounted; }

    /** @brief The wiring, once: listeners, push, the mode's session and the app links. */
    Q_INVOKABLE void start();
    /** @brief Undoes every wiring of start(); nothing reaches the state afterwards. */
    void dispose();

    FirstScreen firstScreen() const;
    BusinessEdition::Home homeKind() const;
    QString locale() const;

    // Listener of the modes: makes or drops the cloud session, then rebuilds.
    void _modeChanged();
    // Drops and remakes the sessions (after a change of account).
    void _restart();
    // Listener of the sign-in: drops the account once the sign-in ended.
    void _authChanged();
    // The sign-in keeper's account hook.
    void _sawAccount(const Account& account);
    // The terms gate's done action.
    void _agreed(const Account& account);
    // The join-app gate's done action: the account the service answered.
    void _joined(const Account& account);
    // The e-mail link screen's done action.
    void _linkDone();
    // Every app link, the start link and later ones.
    QCoro::Task<void> _opened(QString link);

    /** @brief For the pages: the e-mail link screen is done. */
    Q_INVOKABLE void linkDone() { _linkDone(); }
    /** @brief For the gates: signs out; the gates then no longer apply. */
    Q_INVOKABLE void signOut();
    /** @brief For the e-mail link screen: signs out, then finishes the link. */
    Q_INVOKABLE void signOutFromLink();

    QString title() const { return appTitle; }
    QString firstScreenName() const { return screenName(firstScreen()); }
    QString homeKindText() const;
    QString pageName() const;
    QUrl pageSource() const;
    QString pageKey() const;
    bool showsStopGap() const;
    QString localeName() const { return locale(); }
    QString wording() const { return viewWording(locale()); }
    int sessionKey() const { return _sessionKey; }
    QObject* cloudSessionObject() const;
    QObject* accountsObject() const { return _accounts ? _accounts->object() : nullptr; }
    ModeController* modesForViews() { return &modes(); }

    // What the app links act on.
    QObject* lifetime() override { return this; }
    Prefs& linkPrefs() override { return _prefs; }
    CustomerVisits& visits() override;
    qint64 nowMs() const override;
    QString foodHost() const override;
    bool isMounted() const override { return _mounted; }
    bool inCloudMode() const override;
    bool switchEndsProcess() const override;
    void switchToCloud() override;
    QCoro::Task<void> handOver(QUrl link) override;
    CloudSessionPort* cloudSession() override { return _cloudSession.get(); }
    void showEmailLink(EmailLink link) override;
    void sendGrowthEvent(Json body) override;
    QCoro::Task<std::optional<QString>> browserSignInToken(QUrl link) override;
    std::shared_ptr<TokenVault> linkVault() override { return _options.linkVault; }

signals:
    /** @brief Anything the first screen is decided on changed. */
    void screenChanged();

private:
    void rebuild();
    void openLinkLater(const QString& link);
    // The session restores once a kept e-mail link had its turn (or the wait ran out).
    void restoreWhenLinksReady();
    void linksReady();
    QCoro::Task<void> replayKeptLink();
    void dropCloudSession();
    std::unique_ptr<ControlApi> makeApi() const;
    QCoro::Task<void> signOutThenFinishLink();

    Prefs _prefs;
    std::optional<ServerRegion> _region{};
    QPointer<Edition> _edition{};
    Options _options{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    // Shared with requests under way, which may outlive the state (the client outlives its keeper).
    std::shared_ptr<ControlApi> _authApi{};
    std::unique_ptr<ModeController> _modes{};
    std::unique_ptr<Auth> _auth{};
    std::unique_ptr<AccountsPort> _accounts{};
    // Shared with the restore under way, which may outlive the state's hold on the session.
    std::shared_ptr<CloudSessionPort> _cloudSession{};
    std::optional<Account> _account{};
    std::optional<EmailLink> _pendingLink{};
    QMetaObject::Connection _linkSubscription{};
    std::optional<quint64> _replayTimer{};
    bool _linksReady = false;
    bool _restoreWaiting = false;
    platform::Notifier::ListenerId _modesListener = 0;
    platform::Notifier::ListenerId _authListener = 0;
    bool _started = false;
    bool _mounted = false;
    bool _disposed = false;
    int _sessionKey = 0;
};

} // namespace brenvik
