/*
 * Runs geocoding jobs one after another and remembers which orders are waiting and when each query
 * was last tried. Every job holds the end of the job before it and its own end, which becomes the
 * new tail, so the jobs form a chain without a separate queue. A job waits for its predecessor,
 * geocodes its orders in turn and then completes its own end, which wakes whatever waits on it.
 * The chain moves on only if that completion is reached, so failures and disposal must not skip
 * it.
 */
#include "harlune_apps/deliveries/delivery_services.h"

#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/geocode/geocoder.h"
#include "platform/async/clock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <vector>

namespace harlune {

namespace {

constexpr qint64 retryAfterMs = 10 * 60 * 1000;
// Once the map holds more than this, dueForTry empties it whole, and the forgotten queries become
// due again.
constexpr qsizetype maxTriesKept = 5000;

} // namespace

// Completes once; every coroutine waiting on it resumes on a later turn of the event loop.
struct DeliveryServices::ChainEnd {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    // The flag is set first, so a later awaiter does not suspend. Waiters resume from the event
    // loop rather than inside this call, which keeps a long chain from nesting on the stack.
    void finish() {
        done = true;
        for (std::coroutine_handle<> waiter : std::exchange(waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    struct Awaiter {
        // Shared ownership keeps the end alive for its waiter after the tail has moved on to a
        // newer job.
        std::shared_ptr<ChainEnd> end;
        bool await_ready() const noexcept { return end->done; }
        void await_suspend(std::coroutine_handle<> handle) { end->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
};

std::shared_ptr<DeliveryServices> defaultDeliveryServices() {
    return std::make_shared<DeliveryServices>();
}

DeliveryServices::DeliveryServices(std::shared_ptr<Geocoder> geocoder, TeamHook team,
                                   const platform::Clock* clock)
    : _geocoder(std::move(geocoder))
    , _team(std::move(team))
    , _clock(clock ? *clock : platform::systemClock())
    , _geocodingTail(std::make_shared<ChainEnd>()) {
    // The first job has no predecessor, so the chain begins with an end that is already complete.
    _geocodingTail->done = true;
}

DeliveryServices::~DeliveryServices() = default;

QCoro::Task<void> DeliveryServices::callTeam() {
    if (_team)
        co_await _team();
}

QString DeliveryServices::queueKey(qint64 appId, qint64 orderId) {
    return QStringLiteral("%1:%2").arg(appId).arg(orderId);
}

// The query is part of the key, so a corrected address may be tried at once, without waiting out
// the delay of the old one.
QString DeliveryServices::triesKey(qint64 appId, qint64 orderId, const QString& query) {
    return queueKey(appId, orderId) + QLatin1Char(':') + query;
}

bool DeliveryServices::isQueued(qint64 appId, qint64 orderId) const {
    return _queued.contains(queueKey(appId, orderId));
}

// Only asks; markTry records the try. The delay must be exceeded: after a try at 0 ms, 600000 ms
// is still too early and 600001 ms is due.
bool DeliveryServices::dueForTry(const QString& key) {
    const auto last = _tries.constFind(key);
    const bool tried = last != _tries.constEnd();
    const qint64 lastMs = tried ? *last : 0;
    // A bound on memory: the try read above still counts for this call.
    if (_tries.size() > maxTriesKept)
        _tries.clear();
    if (!tried)
        return true;
    return _clock.nowMs() - lastMs > retryAfterMs;
}

void DeliveryServices::markTry(const QString& key) {
    _tries.insert(key, _clock.nowMs());
}

QCoro::Task<void> DeliveryServices::enqueue(AppData site, QList<qint64> ids) {
    // Keeps the services alive while the job waits its turn.
    std::shared_ptr<DeliveryServices> self = shared_from_this();
    QList<qint64> fresh;
    if (!_disposed) {
        for (const qint64 id : ids) {
            const QString key = queueKey(site.appId(), id);
            if (_queued.contains(key))
                continue;
            _queued.insert(key);
            fresh.append(id);
        }
    }
    std::shared_ptr<ChainEnd> before = _geocodingTail;
    // With nothing new to do, the call still waits for the current tail, by which time orders
    // queued earlier have been handled.
    if (fresh.isEmpty()) {
        ChainEnd::Awaiter waiting{before};
        co_await waiting;
        co_return;
    }
    auto mine = std::make_shared<ChainEnd>();
    // Replaced before anything here suspends, so the next call lines up behind this job.
    _geocodingTail = mine;
    co_await runJob(std::move(self), std::move(site), std::move(fresh), std::move(before), std::move(mine));
}

QCoro::Task<void> DeliveryServices::runJob(std::shared_ptr<DeliveryServices> self, AppData site,
                                           QList<qint64> ids, std::shared_ptr<ChainEnd> before,
                                           std::shared_ptr<ChainEnd> mine) {
    ChainEnd::Awaiter waiting{before};
    co_await waiting;
    for (const qint64 id : ids) {
        // Checked for every order, so disposal in mid-job skips the rest yet still clears their
        // keys and completes the chain.
        if (!_disposed) {
            try {
                Deliveries deliveries(site, std::nullopt, self);
                co_await deliveries.geocodeOne(id);
            } catch (const std::exception& error) {
                qCInfo(lcDeliveries) << "Geocoding order" << id << "of app" << site.appId()
                                     << "failed:" << error.what();
            } catch (...) {
                qCInfo(lcDeliveries) << "Geocoding order" << id << "of app" << site.appId() << "failed.";
            }
        }
        // The key stays until the try is over, so an order being geocoded still counts as queued.
        _queued.remove(queueKey(site.appId(), id));
    }
    mine->finish();
}

void DeliveryServices::dispose() {
    _disposed = true;
}

} // namespace harlune
