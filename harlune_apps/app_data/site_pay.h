#pragma once

#include "harlune_apps/store/keyed_lock.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace harlune {

class AppData;

// The card-payment state of a site's orders, kept in each order row under "_pay" ({"state", "at", ...}),
// so that everything that shows or counts orders reads one place.
class SitePay {
public:
    // The table that takes card payments: the first list table visitors may add to, with order lines
    // (a "links" field with quantities) and an amount field. None when the site takes no card payments.
    static const TableSpec* of(const AppSpec& spec);
    // The amount field: the first manager-only "money" field with the id "total" or "order_total".
    static const FieldSpec* paymentField(const TableSpec& table);
    // Every card-payment state an order's "_pay" may hold. Each reader groups them its own way; the tests
    // hold one table of every state against every reader, so a state added here must be placed in each.
    static const std::vector<QString>& states();
    // Whether an order (its stored JSON) still waits for its payment, as offers count it: the card
    // payment is "awaiting", or the order's acceptance waits for a "payment".
    static bool pending(const Json& stored);

    // Sets an order's "_pay" under the app's lock, re-reading the record (soft-deleted ones too) in the
    // same step as the write so no other change of it is lost. The watcher is not told; a missing record
    // is skipped.
    static QCoro::Task<void> update(AppData& data, QString table, qint64 id, Json pay,
                                    const LockHold* held = nullptr);
};

} // namespace harlune
