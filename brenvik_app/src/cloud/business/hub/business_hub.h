#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_navigator.h"
#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/business/hub/hub_sections.h"
#include "brenvik_app/src/cloud/business/hub/phone_availability.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace harlune::ui {
class AppModel;
} // namespace harlune::ui

namespace brenvik {

class CloudSession;
class PageTrail;

// The business hub's state: the overview and the facts it keeps fresh (drivers and board every 20 seconds,
// the phone check, whether stamp cards are on), the scope built from them, the sections it offers, and the
// opening of a section with its step-up, page trail and reload. Results are kept only while it is shown.
class BusinessHubState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY changed)
    // The business's engine model (an AppModel); the session's when null.
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngine NOTIFY changed)
    // The engine model the hub and its screens use: the given one, else the session's.
    Q_PROPERTY(QObject* engineModel READ engineModelObject NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY changed)
    // The section ids whose page this build can open; the others are never offered. Empty: no filter.
    Q_PROPERTY(QStringList openable READ openable WRITE setOpenable NOTIFY changed)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString tagline READ tagline NOTIFY changed)
    Q_PROPERTY(bool overviewLoaded READ overviewLoaded NOTIFY changed)
    // {"key", "label", "tone"} of each status pill; empty before the first overview.
    Q_PROPERTY(QVariantList pills READ pills NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)
    Q_PROPERTY(bool showWaiting READ showWaiting NOTIFY changed)
    Q_PROPERTY(bool showSetup READ showSetup NOTIFY changed)
    Q_PROPERTY(bool showMenuShortcut READ showMenuShortcut NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    Q_PROPERTY(QStringList setup READ setup NOTIFY changed)
    // {"id", "title", "subtitle", "icon", "stepUp"} of each offered section, in table order.
    Q_PROPERTY(QVariantList gridSections READ gridSections NOTIFY changed)
    Q_PROPERTY(QVariantList moreSections READ moreSections NOTIFY changed)
    Q_PROPERTY(QVariantList todaySections READ todaySections NOTIFY changed)
    // The overview as a map (its JSON keys); empty before the first one.
    Q_PROPERTY(QVariantMap overview READ overviewMap NOTIFY changed)
    Q_PROPERTY(bool hasDeliveries READ hasDeliveries NOTIFY changed)
    Q_PROPERTY(bool phoneReady READ phoneReady NOTIFY changed)
    Q_PROPERTY(bool phoneKnown READ phoneKnown NOTIFY changed)
    Q_PROPERTY(bool phoneFailed READ phoneFailed NOTIFY changed)
    Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY changed)
    Q_PROPERTY(bool rewardsOn READ rewardsOn NOTIFY changed)
    Q_PROPERTY(bool boardLoaded READ boardLoaded NOTIFY changed)
    Q_PROPERTY(int driversOnDuty READ driversOnDuty NOTIFY changed)
    // The current HubScope as a value, for the screens that take one (the devices screen).
    Q_PROPERTY(QVariant scope READ scopeValue NOTIFY changed)
    // The current workspace's id, for the pages that take a tenant; empty without one.
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    // The section being opened (its page open or its step-up asked); empty when none.
    Q_PROPERTY(QString opening READ opening NOTIFY changed)
    // Off: the view does not start the hub when it is made; start() does (a bench that sets its seams first).
    Q_PROPERTY(bool autoStart READ autoStart WRITE setAutoStart NOTIFY changed)
    // A print station runs above the hub on this device: the devices screen offers the printers.
    Q_PROPERTY(bool hasPrintStation READ hasPrintStation WRITE setHasPrintStation NOTIFY changed)

public:
    // The requests of the overview and of the side loaders; the session they get is null for a hub without
    // one (a bench's). Unset ones take realLoaders().
    struct Loaders {
        std::function<QCoro::Task<BusinessOverview>(RpcBusinessApi api)> overview{};
        std::function<QCoro::Task<QStringList>(CloudSession* session, QString tenant)> drivers{};
        std::function<QCoro::Task<DeliveryBoard>(RpcBusinessApi api)> board{};
        std::function<QCoro::Task<PhoneAvailability::Answer>(CloudSession* session,
                                                             harlune::ui::AppModel* model)>
            phone{};
        std::function<QCoro::Task<bool>(CloudSession* session, QString tenant)> rewards{};
    };

    static constexpr std::chrono::milliseconds refreshEvery{20'000};
    static constexpr std::chrono::milliseconds reopenFor{10'000};

    // The real requests: "business.overview", the drivers on duty, "deliveries.board", the phone check and
    // the stamp cards; without a session the cloud ones fail as not connected.
    static Loaders realLoaders();

    explicit BusinessHubState(QObject* parent = nullptr);
    ~BusinessHubState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* sessionObject() const;
    CloudSession* session() const;
    void setSession(QObject* session);
    QObject* engineObject() const;
    harlune::ui::AppModel* engine() const;
    QObject* engineModelObject() const;
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    harlune::ui::UiExtras* extras() const;
    void setExtras(harlune::ui::UiExtras* extras);
    const QStringList& openable() const { return _openable; }
    void setOpenable(const QStringList& ids);
    bool autoStart() const { return _autoStart; }
    void setAutoStart(bool on);
    bool hasPrintStation() const { return _hasPrintStation; }
    void setHasPrintStation(bool on);

    // Seams for tests and benches; set before start().
    // `timers` (on that clock) runs the 20-second refresh; null: the state makes its own.
    void setClock(const platform::Clock& clock, platform::ClockTimers* timers = nullptr);
    // Unset requests stay the real ones.
    void setLoaders(Loaders loaders);
    // The workspace the hub works for in place of the session's (a bench's hub without a session).
    void setSeenWorkspace(std::shared_ptr<const Workspace> workspace);
    void setTrail(std::shared_ptr<PageTrail> trail) { _trail = std::move(trail); }
    HubNavigator& navigator() { return _navigator; }

    // The first load and the 20-second refresh; once. componentComplete() calls it for QML (autoStart).
    Q_INVOKABLE void start();
    // The hub is no longer shown: the timer stops, pending pages are dropped, later answers change nothing.
    Q_INVOKABLE void stop();
    bool shown() const { return _shown; }

    // "Try again", the dashboard's refresh and the other reloads.
    Q_INVOKABLE void load();
    // The error row's "Try again": the section whose opening failed again, else load().
    Q_INVOKABLE void retry();
    // Opens the section (its step-up first); the view pushes its page on navigator().pageWanted and calls
    // pageClosed once it is gone.
    Q_INVOKABLE void open(const QString& id);
    // As open(), then calls `closed` (a function) once the page is gone, or at once when none opened.
    Q_INVOKABLE void openThen(const QString& id, const QJSValue& closed);
    Q_INVOKABLE void pageClosed(const QString& id);
    Q_INVOKABLE void hideSetup();
    Q_INVOKABLE void resumeSetup();
    Q_INVOKABLE bool allows(const QString& key) const { return scope().allows(key); }
    Q_INVOKABLE bool offered(const QString& id) const;
    // The section's texts for the current scope: {"id", "title", "subtitle", "icon", "stepUp"}.
    Q_INVOKABLE QVariantMap sectionInfo(const QString& id) const;

    QCoro::Task<void> _load();
    QCoro::Task<void> _open(QString id, std::function<void()> closed = {});
    QCoro::Task<void> _hideSetup();
    // The phone check again, through the same request as the hub's own: whether a phone is ready now.
    QCoro::Task<bool> phoneReadyNow();

    // The scope of the current state, built afresh at every change.
    const HubScope& scope() const { return _scope; }
    // The sections the hub offers now: the hub's test and this build's filter, in table order.
    std::vector<const HubSection*> visibleSections() const;
    const std::optional<BusinessOverview>& currentOverview() const { return _overview; }
    const std::optional<DeliveryBoard>& board() const { return _board; }
    const std::optional<QStringList>& drivers() const { return _drivers; }
    bool loadingDeliveries() const { return _loadingDeliveries; }
    const std::optional<QString>& reopening() const { return _reopening; }
    bool reopenDone() const { return _reopenDone; }
    int overviewLoads() const { return _loadsStarted; }

    QVariant scopeValue() const { return QVariant::fromValue(scope()); }
    QString tenant() const { return scope().tenant(); }
    QString title() const;
    QString tagline() const;
    bool overviewLoaded() const { return _overview.has_value(); }
    QVariantList pills() const;
    QString error() const { return _error.value_or(QString()); }
    QString retryLabel() const;
    bool showWaiting() const;
    bool showSetup() const;
    bool showMenuShortcut() const;
    QStringList steps() const;
    QStringList setup() const;
    QVariantList gridSections() const;
    QVariantList moreSections() const;
    QVariantList todaySections() const;
    QVariantMap overviewMap() const;
    bool hasDeliveries() const { return _hasDeliveries; }
    bool phoneReady() const { return _phoneReady; }
    bool phoneKnown() const { return _phoneKnown; }
    bool phoneFailed() const { return _phoneFailed; }
    QString phoneNumber() const { return _phoneNumber.value_or(QString()); }
    bool rewardsOn() const { return _rewardsOn; }
    bool boardLoaded() const { return _board.has_value(); }
    int driversOnDuty() const { return _drivers ? int(_drivers->size()) : 0; }
    const QString& opening() const { return _opening; }

signals:
    void changed();
    // The view pushes the section's page now and calls pageClosed(id) once it is gone.
    void pageWanted(const QString& id);

private:
    QCoro::Task<void> _loadDeliveries();
    QCoro::Task<void> _loadPhone();
    QCoro::Task<void> _loadRewards();
    // Builds the scope, notifies the view (once per turn of the event loop, however many changes landed) and
    // runs the reopening check: every change of state passes here.
    void rebuild();
    HubScope makeScope() const;
    void _maybeReopen();
    void computeReopening();
    void armTimer();
    void tick();
    const Workspace* workspace() const;
    bool can(const char* permission) const;
    std::shared_ptr<PageTrail> trail();
    QVariantList rowsOf(bool grid, bool today) const;

    QPointer<CloudSession> _session{};
    QPointer<QObject> _engine{};
    QPointer<harlune::ui::UiExtras> _extras{};
    QString _wording = QStringLiteral("en");
    QStringList _openable{};
    bool _autoStart = true;
    std::shared_ptr<const Workspace> _seenWorkspace{};
    const platform::Clock* _clock = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    platform::ClockTimers::Id _timer = 0;
    Loaders _loaders{};
    std::shared_ptr<PageTrail> _trail{};
    HubNavigator _navigator{};
    QMetaObject::Connection _sessionWatch{};

    bool _started = false;
    bool _shown = true;
    std::optional<BusinessOverview> _overview{};
    std::optional<QString> _error{};
    bool _hasDeliveries = false;
    bool _phoneReady = false;
    bool _phoneKnown = false;
    bool _phoneFailed = false;
    std::optional<QString> _phoneNumber{};
    std::optional<DeliveryBoard> _board{};
    std::optional<QStringList> _drivers{};
    bool _rewardsOn = false;
    bool _hasPrintStation = false;
    bool _loadingDeliveries = false;
    // Overview loads started, and the newest one whose answer was kept: an older answer is dropped.
    int _loadsStarted = 0;
    int _loadApplied = 0;
    bool _reopeningKnown = false;
    std::optional<QString> _reopening{};
    qint64 _reopenUntil = 0;
    bool _reopenDone = false;
    QString _opening{};
    QString _retrySection{};
    HubScope _scope{};
    bool _notifyPending = false;
};

} // namespace brenvik
