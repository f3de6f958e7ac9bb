/*
 * Keeps a list of driver overviews up to date while someone listens, by joining the drivers on
 * duty, the deliveries board and an arrival estimate per driver. The first listener starts a timer
 * and two change signals, which all lead to refresh; it awaits the sources in turn, publishes a
 * new list and notifies. A board that fails just leaves the drivers without deliveries, while a
 * failure of the other sources sets the error and keeps the previous list.
 */
#include "brenvik_app/src/cloud/drivers/feed/drivers_feed.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDriversFeed, "brenvik.drivers")

// A delivery without a stop number goes after every numbered one.
constexpr qint64 kFeedNoStop = 1'048'576;

bool feedAssignedTo(const Delivery& delivery, const QString& driverId) {
    return delivery.driver && delivery.driver->id == driverId;
}

} // namespace

std::vector<DriverOverview> buildOverviews(const std::vector<OnDutyDriver>& drivers,
                                           const std::optional<DeliveryBoard>& board,
                                           const std::map<QString, DriverEta>& etas) {
    std::vector<DriverOverview> overviews;
    overviews.reserve(drivers.size());
    for (const OnDutyDriver& driver : drivers) {
        DriverOverview overview;
        overview.driver = driver;
        if (const auto eta = etas.find(driver.id); eta != etas.end())
            overview.eta = eta->second;
        if (board) {
            // Pointers into the board are sorted instead of copies; the board is a const reference
            // and stays in place until the function returns.
            std::vector<const Delivery*> open;
            // A delivered one still listed among the orders is passed over here and appears only
            // through the done list below.
            for (const Delivery& delivery : board->orders)
                if (feedAssignedTo(delivery, driver.id) && !deliveryIsDelivered(delivery))
                    open.push_back(&delivery);
            // The sort is stable, so deliveries with the same stop, or with none, keep the board's
            // order. Stops 2, none, 1 come out as 1, 2, none.
            std::stable_sort(open.begin(), open.end(), [](const Delivery* left, const Delivery* right) {
                return left->stop.value_or(kFeedNoStop) < right->stop.value_or(kFeedNoStop);
            });
            for (const Delivery* delivery : open)
                overview.deliveries.push_back(
                    {*delivery, delivery->pickedAt ? DeliveryState::onTheWay : DeliveryState::waiting,
                     board->app});
            for (const Delivery& delivery : board->done)
                if (feedAssignedTo(delivery, driver.id))
                    overview.deliveries.push_back({delivery, DeliveryState::delivered, board->app});
        }
        overviews.push_back(std::move(overview));
    }
    return overviews;
}

DriversFeed::DriversFeed(std::shared_ptr<DeliveriesApi> deliveries, std::shared_ptr<DriversApi> drivers,
                         std::shared_ptr<DriverEtas> etas, const platform::Clock& clock, QObject* parent)
    : platform::Notifier(parent)
    , _deliveries(std::move(deliveries))
    , _drivers(std::move(drivers))
    , _etas(std::move(etas))
    , _timers(clock, this) {}

DriversFeed::~DriversFeed() {
    stopPolling();
}

platform::Notifier::ListenerId DriversFeed::addListener(Listener listener) {
    const ListenerId id = platform::Notifier::addListener(std::move(listener));
    // An id of 0 is not counted as a listener, so it starts no polling.
    if (id == 0)
        return 0;
    _listening.insert(id);
    if (_listening.size() == 1)
        startPolling();
    return id;
}

void DriversFeed::removeListener(ListenerId id) {
    platform::Notifier::removeListener(id);
    // erase gives 1 only for an id still held, so an unknown or repeated id has no effect on the
    // polling.
    if (_listening.erase(id) == 1 && _listening.empty())
        stopPolling();
}

void DriversFeed::startPolling() {
    armTimer();
    _onDeliveries =
        connect(&deliveriesChanged(), &platform::Notifier::changed, this, &DriversFeed::refreshSoon);
    _onMessages =
        connect(&teamMessagesChanged(), &TeamMessagesChanged::changed, this, &DriversFeed::refreshSoon);
    refreshSoon();
}

// May run more than once, as removeListener, dispose and the destructor all reach it: the id goes
// back to 0, and disconnecting a spent connection does nothing. A refresh already running is not
// cancelled.
void DriversFeed::stopPolling() {
    if (_timer != 0)
        _timers.cancel(_timer);
    _timer = 0;
    disconnect(_onDeliveries);
    disconnect(_onMessages);
}

void DriversFeed::armTimer() {
    // The callback arms the next timer before it refreshes, so _timer names the pending one and
    // stopPolling can cancel it.
    _timer = _timers.start(pollEvery, [this] {
        armTimer();
        refreshSoon();
    });
}

void DriversFeed::refreshSoon() {
    QCoro::connect(refresh(), this, [] {});
}

QCoro::Task<void> DriversFeed::refresh() {
    if (_busy)
        co_return;
    _busy = true;
    // The feed may be destroyed during any co_await below, so self is tested before a member is
    // used again.
    const QPointer<DriversFeed> self(this);
    // The apis and the etas outlive a feed that goes while a refresh runs.
    const std::shared_ptr<DriversApi> driversApi = _drivers;
    const std::shared_ptr<DeliveriesApi> deliveriesApi = _deliveries;
    const std::shared_ptr<DriverEtas> etas = _etas;
    std::exception_ptr failure;
    try {
        auto onDuty = driversApi->onDuty();
        const std::vector<OnDutyDriver> drivers = co_await std::move(onDuty);
        if (!self)
            co_return;
        std::optional<DeliveryBoard> board;
        if (deliveriesApi) {
            try {
                auto reading = deliveriesApi->board();
                board = co_await std::move(reading);
            } catch (...) {
                qCDebug(lcDriversFeed).noquote() << QStringLiteral("[drivers] the deliveries board: ") +
                                                        errorText(std::current_exception());
            }
            if (!self)
                co_return;
        }
        // Without a board the base of the last good one stays, so the estimates still have a point
        // to start from.
        if (board)
            _base = board->base;
        std::optional<LatLng> basePoint;
        if (_base.geo)
            basePoint = LatLng{_base.geo->lat, _base.geo->lng};
        std::map<QString, DriverEta> answers;
        // Drivers are asked one after another; one without an estimate is left out of the map and
        // gets an overview with no eta.
        for (const OnDutyDriver& driver : drivers) {
            auto working = etas->etaFor(driver, basePoint);
            const std::optional<DriverEta> eta = co_await std::move(working);
            if (!self)
                co_return;
            if (eta)
                answers.emplace(driver.id, *eta);
        }
        _overviews =
            std::make_shared<const std::vector<DriverOverview>>(buildOverviews(drivers, board, answers));
        _error.reset();
    } catch (...) {
        // Kept aside and not written to _error here, because the exception may arrive after the
        // feed is gone; the test of self has to come first.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = errorText(failure);
    // Cleared before the listeners run, so one of them may ask for a refresh, and one that throws
    // does not leave the feed busy.
    _busy = false;
    try {
        notifyListeners();
    } catch (const std::exception& error) {
        qCWarning(lcDriversFeed) << "A drivers feed listener failed:" << error.what();
    }
}

// The caller gets a copy, which later refreshes do not change.
std::optional<DriverOverview> DriversFeed::overviewFor(const QString& driverId) const {
    if (!_overviews)
        return std::nullopt;
    for (const DriverOverview& overview : *_overviews)
        if (overview.driver.id == driverId)
            return overview;
    return std::nullopt;
}

void DriversFeed::dispose() {
    stopPolling();
    // The base class is called directly, since this class's own removeListener would erase from
    // _listening while the loop walks it.
    for (const ListenerId id : _listening)
        platform::Notifier::removeListener(id);
    _listening.clear();
    platform::Notifier::dispose();
}

} // namespace brenvik

#include "moc_drivers_feed.cpp"
