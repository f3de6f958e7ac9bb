#pragma once

#include "platform/json/json.h"

#include <QString>

namespace harlune {

// The short number each order of a site gets, restarting at 1 every trading day. These are the parts that
// work on rows already read: row views, in which a stored "_no" shows as "order_no" and "_day" as
// "order_day".
class OrderNumbers {
public:
    // The number for a new order of a day whose rows (soft-deleted ones included) are given: one more
    // than the highest integer "order_no", or 1. A missing or non-integer number (1.5, "3") is skipped.
    static qint64 nextNumber(const Json& dayRows);

    // Of the rows carrying one number (newest first), those of the target day, in the order given. When
    // there are none and newestDayWhenNone holds (no day was asked for), those of the newest row's day.
    static Json pickDay(const Json& rows, const QString& targetDay, bool newestDayWhenNone);
};

} // namespace harlune
