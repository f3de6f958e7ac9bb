#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_page_host.h"
#include "brenvik_app/src/cloud/deliveries/live_board.h"
#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"
#include "platform/core/notifier.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class BoardRows;
class ControlApi;
class DeliveriesApiHandle;
class DriverControl;

// The deliveries page's state: the engine's delivery board, the cloud's drivers on duty and live drivers,
// the selected driver tab, the highlighted delivery and the one whose location is being set, and the lists
// and map the page draws from them. A refresh loads the board, then the on-duty set, then the live board;
// refreshes may overlap, and only the latest one started stores what it loads. The page's actions
// (deliveries_page_actions.cpp) run through run(): busy, a failure in the snack bar, a refresh.
class DeliveriesPageState : public platform::Notifier, public DeliveriesPageHost {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // The business's engine (an AppModel); none: the page makes no engine call.
    Q_PROPERTY(QObject* engineModel READ engineModel WRITE setEngineModel NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The page's route is the top one (the pages host says so; true without a route).
    Q_PROPERTY(bool topRoute READ topRoute WRITE setTopRoute NOTIFY changed)
    // The page's item: the snack bar of a failed action is looked up from it.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY changed)
    Q_PROPERTY(QString error READ errorLine NOTIFY changed)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY changed)
    Q_PROPERTY(QString highlighted READ highlightedId NOTIFY changed)
    Q_PROPERTY(QString fixing READ fixingId NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    // Everything else the page shows besides the lists (see buildView for the keys).
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(brenvik::BoardRows* tabs READ tabs CONSTANT)
    Q_PROPERTY(brenvik::BoardRows* notes READ notes CONSTANT)
    Q_PROPERTY(brenvik::BoardRows* cards READ cards CONSTANT)
    Q_PROPERTY(brenvik::BoardRows* finished READ finished CONSTANT)
    // The DeliveryMapState the map draws; null in a build without the map.
    Q_PROPERTY(QObject* map READ map CONSTANT)
    // The page's DeliveriesApi for the pages it opens; null without an engine.
    Q_PROPERTY(brenvik::DeliveriesApiHandle* apiHandle READ apiHandle NOTIFY changed)

public:
    explicit DeliveriesPageState(QObject* parent = nullptr);
    ~DeliveriesPageState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    QObject* engineModel() const;
    void setEngineModel(QObject* model);
    void setWording(const QString& wording);
    bool topRoute() const { return _poll.topRoute(); }
    void setTopRoute(bool top);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);
    bool hasBoard() const { return _board.has_value(); }
    QString errorLine() const { return _error.value_or(QString()); }
    const std::optional<QString>& error() const { return _error; }
    const QString& selectedTab() const { return _selectedTab; }
    QString highlightedId() const { return _highlighted.value_or(QString()); }
    const std::optional<Delivery>& fixingDelivery() const { return _fixing; }
    QString fixingId() const;
    bool dragging() const { return _dragging; }
    bool visible() const { return _poll.visible(); }
    const std::optional<LiveBoard>& live() const { return _live; }
    const QVariantMap& view() const { return _view; }
    BoardRows* tabs() const { return _tabs; }
    BoardRows* notes() const { return _notes; }
    BoardRows* cards() const { return _cards; }
    BoardRows* finished() const { return _finished; }
    QObject* map() const { return _map; }
    DeliveriesApiHandle* apiHandle();
    PollWhileVisible& poll() { return _poll; }

    // The poll's timers and the clock of the drivers' freshness; the system's when null. Before start().
    void useTimers(platform::ClockTimers* timers, const platform::Clock* clock);

    // DeliveriesPageHost.
    QObject* notifier() override { return this; }
    const std::optional<DeliveryBoard>& board() const override { return _board; }
    const std::optional<QSet<QString>>& onDuty() const override { return _onDuty; }
    bool busy() const override { return _busy; }
    QString wording() const override { return _wording; }
    // Throws "The business isn’t connected." without an engine.
    DeliveriesApi& api() override;
    CloudSession* session() const override;
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> change) override;
    void showError(const QString& text) override;
    bool alive() const override { return !disposed(); }

    // The first refresh, then polling while the page is visible.
    Q_INVOKABLE void start();
    // The page closed: no tick, no listener, and nothing loaded later is stored.
    Q_INVOKABLE void dispose();
    Q_INVOKABLE void refresh();
    // Loads the board, the on-duty set and the live board; never throws.
    QCoro::Task<void> refreshNow();

    Q_INVOKABLE void selectTab(const QString& driverId);
    // Tapping a card's body.
    Q_INVOKABLE void highlight(const QString& id);

    // The actions (deliveries_page_actions.cpp).
    Q_INVOKABLE void pick(const QString& id);
    Q_INVOKABLE void assign(const QString& id);
    Q_INVOKABLE void confirm(const QString& id);
    Q_INVOKABLE void reassign(const QString& driverId);
    Q_INVOKABLE void beginDrag();
    Q_INVOKABLE void endDrag();
    // A drop of the run's card at `from` onto `to` (indexes of the selected run).
    Q_INVOKABLE void moveInRun(int from, int to);
    Q_INVOKABLE void bestOrder();
    Q_INVOKABLE void fix(const QString& id);
    Q_INVOKABLE void longPress(const QString& id);
    Q_INVOKABLE void place(const QString& id, double lat, double lng);
    Q_INVOKABLE void cancelPlace();
    Q_INVOKABLE void doneWithoutDriver(const QString& id);
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openReport();
    // A sheet the page asked for was closed: its state goes.
    Q_INVOKABLE void dropSheet(QObject* sheet);

    // The steps behind the actions, awaitable for tests.
    QCoro::Task<void> assignTo(QString id, QString driver);
    QCoro::Task<void> reorderRun(int from, int to);
    QCoro::Task<void> placeAt(QString id, double lat, double lng);
    // Runs an action's task from code that cannot await it; a failure that escapes goes to the error line.
    void startAction(QCoro::Task<void> task);

signals:
    // Open AssignDriverSheet.qml with this AssignDriverSheetState as its `sheet`.
    void assignSheetRequested(QObject* sheet);
    // A sheet titled `title` listing `entries` ({key, id, title, subtitle}); a tap calls assign(id).
    void reassignChooserRequested(const QString& title, const QVariantList& entries);
    // Open DeliverySettingsSheet.qml with this DeliverySettingsState as its `settings`.
    void settingsRequested(QObject* settings);
    // Open PlatformReportSheet.qml with this PlatformReportState as its `report`.
    void reportRequested(QObject* report);
    // After the next frame, scroll the card at this index of `cards` to a tenth of the view's height.
    void cardShown(int index);

private:
    std::shared_ptr<DeliveriesApi> deliveriesApi();
    DriverControl* control();
    const Delivery* openDelivery(const QString& id) const;
    void applyBoard(DeliveryBoard board);
    void setBusy(bool busy);
    void rebuild();
    QVariantMap buildView() const;
    void feedMap();
    const platform::Clock& clock() const;
    bool disposed() const { return _poll.stopped(); }

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionChanges{};
    QPointer<QObject> _model{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    std::shared_ptr<DeliveriesApi> _api{};
    DeliveriesApiHandle* _apiHandle = nullptr;
    std::unique_ptr<DriverControl> _control{};
    QString _controlTenant{};

    std::optional<DeliveryBoard> _board{};
    std::optional<QString> _error{};
    QString _selectedTab{};
    std::optional<QString> _highlighted{};
    std::optional<Delivery> _fixing{};
    bool _busy = false;
    bool _dragging = false;
    std::optional<LiveBoard> _live{};
    std::optional<QSet<QString>> _onDuty{};
    // The number of the latest refresh started: only its answers are stored.
    qint64 _refreshes = 0;

    const platform::Clock* _clock = nullptr;
    PollWhileVisible _poll{[this] { refresh(); }};
    BoardRows* _tabs = nullptr;
    BoardRows* _notes = nullptr;
    BoardRows* _cards = nullptr;
    BoardRows* _finished = nullptr;
    QObject* _map = nullptr;
    QVariantMap _view{};
};

} // namespace brenvik
