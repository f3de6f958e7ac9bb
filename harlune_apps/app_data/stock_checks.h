#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/store/keyed_lock.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// Whether the things a record names can still be had: stock counts, sold-out and held dishes, sold or let
// listings, and the distance a delivery may go. Every refusal is an AppDataError with a sentence the
// assistant reads to the caller: what is wrong and what to offer instead.
class StockChecks {
public:
    explicit StockChecks(AppData& data)
        : _data(data) {}

    // Compares the stock the record claims before and after a change: with `check`, refuses a rise that
    // the items' stock cannot cover; with `apply`, takes the rise off the stock (a fall gives it back),
    // never below 0, and marks an item out of stock when it runs out.
    //
    // The check and the write are separate calls around the store of the record, so two orders for the
    // last items could both pass the check. The add and change of a record therefore run the check, the
    // store and the write under the app's lock (AppData::locked) and hand its hold down here; the write
    // itself always takes the app's lock (re-entering the caller's hold) and reads the stock afresh inside
    // one transaction, so concurrent writes never lose a change.
    QCoro::Task<void> checkStock(QString table, Json before, Json after, bool apply, bool check,
                                 const LockHold* held = nullptr);
    // Refuses a record that names an item held off the menu, out of stock, sold out, or sold or let.
    QCoro::Task<void> checkAvailable(QString table, Json record);
    // The refusal of a delivery point beyond the delivery radius; none when it is within reach, when the
    // business has no position, or when the point is no position on the globe.
    std::optional<QString> outOfReach(double latitude, double longitude) const;
    // The site's "delivery_radius_km"; 8 when it is missing or not a distance.
    double deliveryRadiusKm() const;

private:
    QCoro::Task<void> writeStock(QString table, qint64 id, qint64 increase, const LockHold* held);

    AppData& _data;
};

} // namespace harlune
