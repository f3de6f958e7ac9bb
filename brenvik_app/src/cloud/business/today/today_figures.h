#pragma once

#include "brenvik_app/src/cloud/business/engine/today_api.h"
#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace platform {
class Clock;
}

namespace brenvik {

// Today's figures of the dashboard at the top of the hub: "business.today" loaded at once and every 20
// seconds while shown, never two loads at once (a tick or a tap during a load is dropped, not queued); a
// failed load keeps the last figures and shows "Load again". What the hub decides (which sections show,
// whether sales may be seen) comes in as properties; the texts go out in the wording.
class TodayFigures : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The engine model (harlune::ui::AppModel) of the business; its own TodayApi is made on first use.
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The person may open "tab.sales": the key numbers and the takings show.
    Q_PROPERTY(bool salesAllowed READ salesAllowed WRITE setSalesAllowed NOTIFY changed)
    Q_PROPERTY(bool ordersShown READ ordersShown WRITE setOrdersShown NOTIFY changed)
    Q_PROPERTY(bool bookingsShown READ bookingsShown WRITE setBookingsShown NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // No answer yet and the last load did not fail: the tiles show as busy.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QVariantMap openState READ openState NOTIFY changed)
    // {"shown", "sales", "orders", "average"}.
    Q_PROPERTY(QVariantMap keyNumbers READ keyNumbers NOTIFY changed)
    // {"shown", "title", "value", "takings" ("" when hidden), "hours", "hour", "badges" [{"text", "tone",
    // "icon"}], "top"}.
    Q_PROPERTY(QVariantMap ordersCard READ ordersCard NOTIFY changed)
    // {"shown", "title", "value", "guests" ("" for none), "next" ("" for none)}.
    Q_PROPERTY(QVariantMap bookingsCard READ bookingsCard NOTIFY changed)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString reloadLabel READ reloadLabel NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kInterval{20'000};

    explicit TodayFigures(QObject* parent = nullptr);
    ~TodayFigures() override;

    // Moves the 20-second timer and "now" onto these (tests); call before the engine is set.
    void useTimers(platform::ClockTimers& timers, const platform::Clock& clock);
    // A host that loads "business.today" itself (the hub, whose tiles read the same answer): from now on
    // reload() and the 20-second ticks ask the host instead of a front of the figures' own, and the host
    // hands each outcome to take().
    void useHost(std::function<void()> reload);
    // The host's outcome of one load: the answer, or none when it failed (the last figures stay).
    void take(std::optional<Today> today);

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void setEngine(harlune::ui::AppModel* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool salesAllowed() const { return _salesAllowed; }
    void setSalesAllowed(bool allowed);
    bool ordersShown() const { return _ordersShown; }
    void setOrdersShown(bool shown);
    bool bookingsShown() const { return _bookingsShown; }
    void setBookingsShown(bool shown);

    const std::optional<Today>& today() const { return _today; }
    bool failed() const { return _failed; }
    bool loading() const { return _loading; }
    bool busy() const { return !_today && !_failed; }
    int loadsStarted() const { return _loadsStarted; }
    QString dateText() const;
    QVariantMap openState() const;
    QVariantMap keyNumbers() const;
    QVariantMap ordersCard() const;
    QVariantMap bookingsCard() const;
    QVariantList chips() const;
    QString reloadLabel() const;

    // Loads the figures unless a load runs.
    Q_INVOKABLE void reload();
    // A card or chip was tapped: the host opens the section (or the order history of the source) and
    // calls sectionClosed() once its page closed.
    Q_INVOKABLE void open(const QString& section);
    Q_INVOKABLE void openSource(const QString& source);
    Q_INVOKABLE void sectionClosed();

    QCoro::Task<void> _reload();

signals:
    void openRequested(const QString& section);
    void sourceRequested(const QString& source);

private:
    void schedule();
    void tick();
    const platform::Clock& clock() const;

    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    const platform::Clock* _clock = nullptr;
    std::optional<platform::ClockTimers::Id> _timer{};
    QPointer<QObject> _engine{};
    std::unique_ptr<TodayApi> _api{};
    std::function<void()> _hostReload{};
    QString _wording = QStringLiteral("en");
    bool _salesAllowed = false;
    bool _ordersShown = true;
    bool _bookingsShown = true;
    std::optional<Today> _today{};
    bool _failed = false;
    bool _loading = false;
    int _loadsStarted = 0;
};

} // namespace brenvik
