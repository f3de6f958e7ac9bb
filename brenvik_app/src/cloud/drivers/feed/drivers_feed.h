#pragma once

#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/drivers/feed/driver_etas.h"
#include "brenvik_wire/base.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/delivery_board.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace brenvik {

class DeliveriesApi;

enum class DeliveryState { waiting, onTheWay, delivered };

// One delivery of a driver's overview, with the "app" number of the board it came from.
struct DriverDelivery {
    Delivery delivery{};
    DeliveryState state = DeliveryState::waiting;
    qint64 app = 1;

    bool operator==(const DriverDelivery&) const = default;
};

// One driver on duty with the deliveries the board gives them (open ones first, by stop, then delivered
// ones) and their arrival times. Its texts are in driver_words.cpp.
struct DriverOverview {
    OnDutyDriver driver{};
    std::vector<DriverDelivery> deliveries{};
    std::optional<DriverEta> eta{};

    // "2 on the way · 1 waiting"; without deliveries "3 on their run" or "No deliveries on them".
    QString summary(const QString& wording) const;
    // "Next drop: …" and "Back at the shop…": none without an eta.
    QStringList etaLines(const QString& wording) const;
    // "On duty since 09:00 · until 17:00 · seen 5 min ago", seen-ago measured from `now`.
    QString statusLine(const QString& wording, const QDateTime& now) const;

    bool operator==(const DriverOverview&) const = default;
};

// One overview per driver in the list's order; without a board nobody has deliveries.
std::vector<DriverOverview> buildOverviews(const std::vector<OnDutyDriver>& drivers,
                                           const std::optional<DeliveryBoard>& board,
                                           const std::map<QString, DriverEta>& etas);

// The drivers on duty joined with the engine's deliveries board and their arrival times, refreshed every
// 15 s while anyone listens and whenever deliveries or team messages change. Listeners are told after every
// refresh, good or failed. A refresh asked for while one runs is dropped. Each refresh replaces the list of
// overviews as a whole, so a page may keep the list it was given.
class DriversFeed : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds pollEvery{15};

    // `deliveries` is null when no engine link is known: no board is asked for.
    DriversFeed(std::shared_ptr<DeliveriesApi> deliveries, std::shared_ptr<DriversApi> drivers,
                std::shared_ptr<DriverEtas> etas, const platform::Clock& clock = platform::systemClock(),
                QObject* parent = nullptr);
    ~DriversFeed() override;

    // The first listener starts the polling and the two change signals and refreshes at once; the last one
    // to go stops them. Hides the notifier's own, so the feed counts its listeners.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    int listenerCount() const { return static_cast<int>(_listening.size()); }
    bool polling() const { return _timer != 0; }

    // One refresh; never fails (a failure becomes the error).
    QCoro::Task<void> refresh();
    // A refresh from a button, a signal or the timer.
    void refreshSoon();

    // None until the first good refresh.
    std::shared_ptr<const std::vector<DriverOverview>> overviews() const { return _overviews; }
    std::optional<DriverOverview> overviewFor(const QString& driverId) const;
    const Base& base() const { return _base; }
    const std::optional<QString>& error() const { return _error; }
    bool busy() const { return _busy; }
    // Polling and listening stop; then the notifier is released.
    void dispose();
    // The poll's timer set, measured on the feed's clock (tests move a ManualClock and fire what is due).
    platform::ClockTimers& timers() { return _timers; }

private:
    void startPolling();
    void stopPolling();
    void armTimer();

    std::shared_ptr<DeliveriesApi> _deliveries;
    std::shared_ptr<DriversApi> _drivers;
    std::shared_ptr<DriverEtas> _etas;
    platform::ClockTimers _timers;
    platform::ClockTimers::Id _timer = 0;
    std::set<ListenerId> _listening{};
    QMetaObject::Connection _onDeliveries{};
    QMetaObject::Connection _onMessages{};
    std::shared_ptr<const std::vector<DriverOverview>> _overviews{};
    Base _base{};
    std::optional<QString> _error{};
    bool _busy = false;
};

} // namespace brenvik
