#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/business/hub/overview_tiles.h"
#include "brenvik_app/src/cloud/business/today/today_figures.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class BusinessHubState;

// The hub's today view: today's figures (open state, key numbers, the orders and bookings cards, the
// order sources) and the overview tiles, both over one "business.today" answer, and a card for each other
// section marked for today that the hub offers. Tiles and cards open their section through the hub; once
// the section's page is closed today's numbers load again. The figures reload every 20 seconds, a tick or
// "Load again" during a load being dropped; a scope over another engine loads at once and drops the answer
// of the older load; a failed load keeps the figures shown.
class TodayDashboardState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TodayDashboardState)
    // The hub (a BusinessHubState): its scope feeds the view, its open and load are the actions.
    Q_PROPERTY(QObject* hub READ hubObject WRITE setHubObject NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // {"id", "section", "icon", "title", "text", "busy", "busyLabel", "opens"} of each overview tile, in
    // order; "opens" is false for a tile whose section the hub cannot open.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // {"id", "title", "subtitle", "icon"} of each today section.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString refreshLabel READ refreshLabel NOTIFY changed)
    // Today's figures over the same answer as the tiles (a TodayFigures).
    Q_PROPERTY(QObject* figures READ figuresObject CONSTANT)
    // The title of the order history a source chip opens.
    Q_PROPERTY(QString historyTitle READ historyTitle NOTIFY changed)
    // {"shown", "title", "value", "busy", "busyLabel"} of the phone tile ("hub-calls").
    Q_PROPERTY(QVariantMap phoneTile READ phoneTile NOTIFY changed)
    // The title of the phone set-up page the tile may lead to.
    Q_PROPERTY(QString phoneSetupTitle READ phoneSetupTitle NOTIFY changed)
    // The person may scan paper receipts into orders.
    Q_PROPERTY(bool receiptsAllowed READ receiptsAllowed NOTIFY changed)

public:
    explicit TodayDashboardState(QObject* parent = nullptr);

    QObject* hubObject() const;
    void setHubObject(QObject* hub);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    // The scope without a hub (tests, benches); the first one, and one over another engine, start a load.
    void setScope(HubScope scope);
    const HubScope& scope() const { return _scope; }

    QVariantList tiles() const;
    QVariantList cards() const;
    bool busy() const { return _busy; }
    QString refreshLabel() const;
    QString historyTitle() const;
    QVariantMap phoneTile() const;
    QString phoneSetupTitle() const;
    bool receiptsAllowed() const;
    QObject* figuresObject() { return &_figures; }
    TodayFigures& figures() { return _figures; }
    const std::optional<OverviewToday>& today() const { return _today; }
    int loadsStarted() const { return _loadsStarted; }
    // The last load failed (the figures of the one before stay).
    bool failed() const { return _failed; }

    // Opens a section through the hub; today's numbers load again once its page is closed.
    Q_INVOKABLE void open(const QString& section);
    // A tile's tap: its section, or the website visibility page for "online-visibility".
    Q_INVOKABLE void openTile(const QString& tileId);
    // The refresh action: the hub loads again, and so do today's numbers.
    Q_INVOKABLE void refresh();
    // The phone tile's tap: the calls section, or first the phone set-up when no phone is connected yet and
    // the person may set one up (the hub's phone check asked again); then the hub and today load again.
    Q_INVOKABLE void openPhone();
    // The view closed the phone set-up page it pushed on phoneSetupRequested().
    Q_INVOKABLE void phoneSetupClosed();
    // Today's numbers again.
    Q_INVOKABLE void load();
    // Today's numbers again unless a load runs (the 20-second tick, "Load again", a closed page).
    void reload();
    // The section, looked up as the hub places it on today's view: marked for today, offered under the
    // scope's plan and own test, and one the hub can open.
    bool todayShown(const QString& section) const;

    QCoro::Task<void> _load(int load);
    QCoro::Task<void> _open(QString section);
    QCoro::Task<void> _openPhone();

signals:
    void changed();
    // Without a hub: a section to open.
    void openRequested(const QString& section);
    // The "online-visibility" tile: the website visibility page of the app at the address.
    void visibilityRequested(qint64 app, const QString& address);
    // A source chip: the order history filtered to the source; the view calls figures.sectionClosed()
    // once it is closed.
    void historyRequested(const QString& source);
    // The phone set-up page is wanted; the view calls phoneSetupClosed() once it is gone.
    void phoneSetupRequested();
    void phoneSetupDone();

private:
    void hubChanged();
    // What of the scope and wording the figures show.
    void tellFigures();
    // The hub offers the section (always without a hub).
    bool opens(const QString& section) const;

    QPointer<BusinessHubState> _hub{};
    HubScope _scope{};
    bool _hasScope = false;
    QString _wording = QStringLiteral("en");
    std::optional<OverviewToday> _today{};
    bool _busy = false;
    bool _failed = false;
    int _loadsStarted = 0;
    TodayFigures _figures{};
};

} // namespace brenvik
