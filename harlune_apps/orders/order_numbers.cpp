/*
 * Works out the next order number of a day and picks one day's orders out of rows already read,
 * keeping no state between calls.
 */
#include "harlune_apps/orders/order_numbers.h"

#include "platform/json/json_fields.h"

#include <limits>

namespace harlune {

namespace {

// Compares whole JSON values, so a day stored as anything but the same text does not match.
Json rowsOfDay(const Json& rows, const Json& day) {
    Json picked = Json::array();
    for (const Json& row : rows)
        if (platform::fields::member(row, "order_day") == day)
            picked.push_back(row);
    return picked;
}

} // namespace

qint64 OrderNumbers::nextNumber(const Json& dayRows) {
    qint64 next = 1;
    if (!dayRows.is_array())
        return next;
    for (const Json& row : dayRows) {
        const Json& number = platform::fields::member(row, "order_no");
        // A hand-made number beyond the range could only be followed by one that wraps round: skip it.
        if (!number.is_number_integer() ||
            (number.is_number_unsigned() &&
             number.get<std::uint64_t>() >= std::uint64_t(std::numeric_limits<qint64>::max())))
            continue;
        const qint64 taken = number.get<qint64>();
        // As next starts at 1, zero and negative numbers have no effect; 3, 7 and 5 give 8. The
        // top value is passed over because adding 1 would overflow.
        if (taken >= next && taken < std::numeric_limits<qint64>::max())
            next = taken + 1;
    }
    return next;
}

Json OrderNumbers::pickDay(const Json& rows, const QString& targetDay, bool newestDayWhenNone) {
    if (!rows.is_array() || rows.empty())
        return Json::array();
    Json picked = rowsOfDay(rows, Json(platform::toStdString(targetDay)));
    // The fallback takes the first row for the newest, so it depends on the caller's order.
    if (picked.empty() && newestDayWhenNone)
        picked = rowsOfDay(rows, platform::fields::member(rows.front(), "order_day"));
    return picked;
}

} // namespace harlune
