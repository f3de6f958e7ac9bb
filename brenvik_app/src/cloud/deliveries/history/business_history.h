#pragma once

#include "brenvik_app/src/workspace.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace brenvik {

class KeyValueStore;

// Which businesses a person drove for, per account, and what the device keeps for each: when the person is
// no longer a driver of a business, its picture queues, receipt books, tracking, history entries and stored
// delivery place go.
class BusinessHistory {
public:
    static const QString kBusinessesPrefix;
    static const QString kHistoryPrefix;
    static const QString kPlaceKey;

    // `scope`: the account id. No store: driverPreferences().
    explicit BusinessHistory(QString scope, std::shared_ptr<KeyValueStore> store = nullptr);

    // Empties the image cache, the cached and the live images. Replaceable: this application keeps no image
    // cache of its own, so the default does nothing.
    static std::function<void()> clearImageCache;

    // "brenvik.driver.history." + scope, without the dot and scope when the scope is empty.
    QString historyKey() const;
    // The stored list of entry objects; empty when absent, not JSON, not a list or holding a non-object.
    Json entries() const;
    // Lets `change` work on the entries (and the store), then stores them.
    QCoro::Task<void> edit(std::function<void(Json& entries, KeyValueStore& store)> change);
    // Keeps the entries of the businesses in the map (tenant id to name): by tenant, or by name for an entry
    // without one.
    QCoro::Task<void> prune(Json businesses);
    // After a fresh reading of the account: remembers its driver businesses and removes what the device
    // kept for those it no longer drives for.
    QCoro::Task<void> reconcile(QString accountId, std::vector<Workspace> workspaces);

private:
    std::shared_ptr<KeyValueStore> _store;
    QString _scope;
};

} // namespace brenvik
