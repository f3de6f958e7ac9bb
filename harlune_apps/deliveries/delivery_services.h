#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/store/keyed_lock.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace platform {
class Clock;
}

namespace harlune {

class Geocoder;

// What all sites' Deliveries share, one per apps manager: the geocoder, the one background geocoding
// chain with its queued orders and last tries, and each site's turn. Always held by a shared_ptr: the
// chain keeps it alive while jobs wait. Used on the event loop only.
class DeliveryServices : public std::enable_shared_from_this<DeliveryServices> {
public:
    // Called before drivers are listed and for drivers who are not site staff.
    using TeamHook = std::function<QCoro::Task<void>()>;

    // Without a geocoder only the address book places orders. The clock (the system's when none) times
    // the geocoding tries and must outlive the services.
    explicit DeliveryServices(std::shared_ptr<Geocoder> geocoder = nullptr, TeamHook team = {},
                              const platform::Clock* clock = nullptr);
    ~DeliveryServices();
    DeliveryServices(const DeliveryServices&) = delete;
    DeliveryServices& operator=(const DeliveryServices&) = delete;

    Geocoder* geocoder() const { return _geocoder.get(); }
    const TeamHook& team() const { return _team; }
    // Runs the team hook when there is one.
    QCoro::Task<void> callTeam();
    const platform::Clock& clock() const { return _clock; }

    // Queues the site's orders for geocoding after every job queued before; an order already waiting is
    // not queued again. Completes when the chain has done them (the job's errors are swallowed); callers
    // need not wait. The site's data is copied: its stores must outlive the job.
    QCoro::Task<void> enqueue(AppData site, QList<qint64> ids);
    // Whether an order's address was last tried more than ten minutes ago, or never.
    bool dueForTry(const QString& key);
    // Notes that the order's address is being tried now.
    void markTry(const QString& key);
    // "<app id>:<order id>:<address query>".
    static QString triesKey(qint64 appId, qint64 orderId, const QString& query);
    // Whether the order waits in the geocoding chain.
    bool isQueued(qint64 appId, qint64 orderId) const;

    // Runs `body` (const LockHold& turn -> QCoro::Task<T>) in the site's turn: after the site's earlier
    // turns, one at a time. Code already inside the site's turn passes its hold as `turn` and runs at
    // once instead of waiting for itself. The body's result and error reach the caller.
    template <typename Body>
    auto inTurn(qint64 appId, Body body, const LockHold* turn = nullptr) {
        return _turns.run(appId, std::move(body), turn);
    }
    // Sites with a turn running or waiting.
    qsizetype sitesInTurn() const { return _turns.keysInUse(); }

    // Stops background work: jobs not yet started skip their orders, and nothing more is queued.
    void dispose();

private:
    struct ChainEnd;
    QCoro::Task<void> runJob(std::shared_ptr<DeliveryServices> self, AppData site, QList<qint64> ids,
                             std::shared_ptr<ChainEnd> before, std::shared_ptr<ChainEnd> mine);
    static QString queueKey(qint64 appId, qint64 orderId);

    std::shared_ptr<Geocoder> _geocoder;
    TeamHook _team;
    const platform::Clock& _clock;
    // The end of the one geocoding chain of all sites.
    std::shared_ptr<ChainEnd> _geocodingTail;
    // Tries key -> time of the last try (ms since 1970).
    QHash<QString, qint64> _tries;
    QSet<QString> _queued;
    KeyedLock<qint64> _turns;
    bool _disposed = false;
};

} // namespace harlune
