/*
 * Keeps a driver's delivery history and the list of businesses driven for as JSON texts in a
 * key-value store. reconcile compares the stored businesses with the fresh workspaces, clears what
 * belongs to each one that is gone, and ends with prune. Changes to the history go through edit,
 * which reads the list, lets a callback alter it and stores it again. An entry is matched by its
 * tenant id where it has one, and by business name otherwise.
 */
#include "brenvik_app/src/cloud/deliveries/history/business_history.h"

#include "brenvik_app/src/cloud/deliveries/pictures/picture_queues.h"
#include "brenvik_app/src/cloud/deliveries/tracking/driver_tracking.h"
#include "brenvik_app/src/key_value_store.h"

#include <optional>
#include <utility>

namespace brenvik {

namespace {

// The entry's business by tenant id; none when it names none.
std::optional<std::string> historyEntryTenant(const Json& entry) {
    const auto found = entry.find("tenant");
    if (found == entry.end() || found->is_null())
        return std::nullopt;
    // An id stored as a number is taken as its JSON text, so 7 becomes "7" and can match the
    // string keys of the businesses map.
    std::string tenant = found->is_string() ? found->get<std::string>() : found->dump();
    if (tenant.empty())
        return std::nullopt;
    return tenant;
}

std::optional<std::string> historyEntryBusiness(const Json& entry) {
    const auto found = entry.find("business");
    if (found == entry.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// Tenant id to name; unreadable as empty.
Json storedBusinesses(const KeyValueStore& store, const QString& key) {
    // An empty map means that reconcile finds no business to forget; its closing prune still runs.
    const std::optional<QString> text = store.getString(key);
    if (!text)
        return Json::object();
    std::optional<Json> parsed = platform::parseJson(*text);
    if (!parsed || !parsed->is_object())
        return Json::object();
    return std::move(*parsed);
}

} // namespace

const QString BusinessHistory::kBusinessesPrefix = QStringLiteral("brenvik.driver.businesses.");
const QString BusinessHistory::kHistoryPrefix = QStringLiteral("brenvik.driver.history");
const QString BusinessHistory::kPlaceKey = QStringLiteral("brenvik.delivery.place");

std::function<void()> BusinessHistory::clearImageCache = [] {};

BusinessHistory::BusinessHistory(QString scope, std::shared_ptr<KeyValueStore> store)
    : _store(store ? std::move(store) : driverPreferences())
    , _scope(std::move(scope)) {}

QString BusinessHistory::historyKey() const {
    return _scope.isEmpty() ? kHistoryPrefix : kHistoryPrefix + QLatin1Char('.') + _scope;
}

Json BusinessHistory::entries() const {
    const std::optional<QString> text = _store->getString(historyKey());
    if (!text)
        return Json::array();
    std::optional<Json> parsed = platform::parseJson(*text);
    if (!parsed || !parsed->is_array())
        return Json::array();
    // A single non-object drops the whole list, so the code that walks the entries can look up
    // fields without checking each one's type.
    for (const Json& entry : *parsed) {
        if (!entry.is_object())
            return Json::array();
    }
    return std::move(*parsed);
}

QCoro::Task<void> BusinessHistory::edit(std::function<void(Json& entries, KeyValueStore& store)> change) {
    Json list = entries();
    // Runs before the first co_await, so the list is read and changed without a pause in between.
    change(list, *_store);
    auto storing = _store->setString(historyKey(), platform::dumpJsonQ(list));
    co_await std::move(storing);
}

QCoro::Task<void> BusinessHistory::prune(Json businesses) {
    auto editing = edit([&businesses](Json& list, KeyValueStore&) {
        QStringList names;
        for (const auto& [tenant, name] : businesses.items())
            names.append(platform::stringOf(name));
        Json kept = Json::array();
        for (Json& entry : list) {
            const std::optional<std::string> tenant = historyEntryTenant(entry);
            // The id decides alone when there is one. With {"7": "Corner"}, an entry of tenant 7
            // under an older name stays, while an entry with only that older name goes.
            const bool current = tenant ? businesses.contains(*tenant)
                                        : names.contains(platform::toQString(
                                              historyEntryBusiness(entry).value_or(std::string())));
            // An entry with neither id nor name was compared as an empty name above; this drops it
            // even if a business has an empty name.
            if (current && (tenant || historyEntryBusiness(entry)))
                kept.push_back(std::move(entry));
        }
        list = std::move(kept);
    });
    co_await std::move(editing);
}

QCoro::Task<void> BusinessHistory::reconcile(QString accountId, std::vector<Workspace> workspaces) {
    const QString businessesKey = kBusinessesPrefix + accountId;
    // Must be read before the new map is stored under the same key, or the two would not differ
    // and no business would be found gone.
    const Json known = storedBusinesses(*_store, businessesKey);
    Json current = Json::object();
    for (const Workspace& workspace : workspaces) {
        // A workspace without the "driver" section counts as not driven for. If 7 and 9 were known
        // and only 7 still has the section, 9 is cleared below.
        if (workspace.sections.contains(QStringLiteral("driver")))
            current[platform::toStdString(workspace.id)] = platform::toStdString(workspace.name);
    }
    auto storing = _store->setString(businessesKey, platform::dumpJsonQ(current));
    co_await std::move(storing);
    for (const auto& [tenantKey, nameValue] : known.items()) {
        if (current.contains(tenantKey))
            continue;
        const QString tenant = platform::toQString(tenantKey);
        const QString name = platform::stringOf(nameValue);
        PictureQueues::instance().forgetBusiness(accountId, tenant);
        // The hook can be replaced by an empty function, and calling one would throw.
        if (clearImageCache)
            clearImageCache();
        DriverTracking::forget(tenant);
        // Capturing the loop's values by reference holds because the edit is awaited within the
        // same pass.
        auto editing = edit([&tenantKey, &name](Json& list, KeyValueStore&) {
            Json kept = Json::array();
            for (Json& entry : list) {
                const std::optional<std::string> entryTenant = historyEntryTenant(entry);
                // An entry without id and name compares as none against a name, so it is not
                // removed here but by prune.
                const bool gone = entryTenant ? *entryTenant == tenantKey
                                              : historyEntryBusiness(entry) == platform::toStdString(name);
                if (!gone)
                    kept.push_back(std::move(entry));
            }
            list = std::move(kept);
        });
        co_await std::move(editing);
        // A place that was never stored compares unequal and stays unset.
        if (_store->getString(kPlaceKey) == tenant) {
            auto placing = _store->setString(kPlaceKey, QStringLiteral("own"));
            co_await std::move(placing);
        }
    }
    // Also removes entries of businesses the stored map never listed. The map is moved only now,
    // since the loop above still looks things up in it.
    auto pruning = prune(std::move(current));
    co_await std::move(pruning);
}

} // namespace brenvik
