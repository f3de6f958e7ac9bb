/*
 * Gives orders numbers that start again at 1 each trading day, and finds orders by such a number.
 * assign works out the current day from the opening hours and closures, asks the row store for
 * that day's highest number and writes the day and the next number into the row, which the caller
 * then has to store. find goes the other way, from a number to the matching orders of one day.
 * pickDay and nextNumber work purely on rows they are given.
 */
#include "harlune_apps/app_data/order_numbers.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_checks.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/json/json_fields.h"

#include <QTimeZone>

#include <limits>

namespace harlune {

namespace {

// Keeps the order of the rows, which pickDay's callers rely on for newest first.
Json rowsOfDay(const Json& rows, const Json& day) {
    Json picked = Json::array();
    for (const Json& row : rows)
        if (platform::fields::member(row, "order_day") == day)
            picked.push_back(row);
    return picked;
}

Json arrayOf(const std::vector<Json>& rows) {
    Json list = Json::array();
    for (const Json& row : rows)
        list.push_back(row);
    return list;
}

// Matches a key of the stored record. Stored orders use "_day" and "_no", while the rows handled
// by pickDay and nextNumber carry "order_day" and "order_no".
RowFilter storedIs(const char* key, QVariant value) {
    return RowMatch{.value = RowValue{.key = QString::fromLatin1(key)},
                    .comparison = RowComparison::equal,
                    .operand = std::move(value)};
}

} // namespace

// Gives none when the app has no orders table, so the other methods can use _table unchecked.
std::optional<OrderNumbers> OrderNumbers::of(AppData& data) {
    const TableSpec* orders = StaffAccess(data.spec()).ordersTable();
    if (!orders)
        return std::nullopt;
    return OrderNumbers(data, *orders);
}

QCoro::Task<void> OrderNumbers::assign(Json& row) {
    const QString day = co_await today();
    // The highest number of the day's orders, deleted ones too. A trading day begins on its own UK date,
    // so its orders were made from that date's midnight on (an hour before UTC midnight in summer): the
    // created-time index finds them without reading older days, and another hour of margin keeps an order
    // whose clock ran a little behind.
    const QString table = platform::toQString(_table->id);
    const QDate date = QDate::fromString(day, Qt::ISODate);
    constexpr qint64 twoHoursMs = 2LL * 3600 * 1000;
    // For a trading day of 1 July, UK midnight is 23:00 UTC on 30 June, and the search starts at
    // 22:00 UTC.
    const qint64 from = QDateTime(date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch() - twoHoursMs;
    const RowMatch createdFrom{.value = RowValue{.column = RowColumn::createdAt},
                               .comparison = RowComparison::atLeast,
                               .operand = QVariant(from)};
    // The time bound only narrows the search; "_day" decides which orders count, so those of the
    // evening before are not included.
    RowFilter ofDay = RowAnd{{createdFrom, storedIs("_day", day)}};
    std::optional<QString> ofTable = table;
    QString numberKey = QStringLiteral("_no");
    const std::optional<qint64> highest = co_await _data.rowStore().highestNumber(
        _data.appId(), std::move(ofTable), std::move(ofDay), std::move(numberKey));
    row["_day"] = platform::toStdString(day);
    row["_no"] = highest ? *highest + 1 : 1;
}

QCoro::Task<QString> OrderNumbers::today() {
    // The clock is read once, so the trading day and its key are taken from the same moment.
    const QDateTime now = _data.now();
    const TradingDay day = co_await tradingDay(now);
    co_return day.dayKey(now);
}

QCoro::Task<TradingDay> OrderNumbers::tradingDay(QDateTime moment) {
    Json rowsByTable = Json::object();
    for (const TableSpec& table : _data.spec().tables) {
        if (!MarketCatalog::isHours(table))
            continue;
        const std::vector<Json> rows = co_await _data.rawRows(platform::toQString(table.id));
        rowsByTable[table.id] = arrayOf(rows);
    }
    BookingChecks checks(_data);
    // Closures go by the UK date: at 23:30 UTC on 30 June it is already 1 July there.
    const QString ukDate = dateKey(UkTime::toUkTime(moment).date());
    const std::optional<QString> closed = co_await checks.closedOn(ukDate);
    co_return TradingDay::of(_data.spec(), rowsByTable, moment, closed);
}

QCoro::Task<std::vector<Json>> OrderNumbers::find(qint64 number, std::optional<QString> day) {
    const QString table = platform::toQString(_table->id);
    RowFilter numbered = storedIs("_no", number);
    const AppData::WhereOptions newestFirst{.newestFirst = true};
    const std::vector<Json> rows = co_await _data.where(table, std::move(numbered), newestFirst);
    // No co_await inside a conditional expression: g++ 12 miscompiles it.
    QString target;
    if (day)
        target = *day;
    else
        target = co_await today();
    // Newest first matters here: without a given day, pickDay may fall back to the day of the
    // first row. A day the caller named is never replaced by another.
    const Json picked = pickDay(arrayOf(rows), target, !day);
    co_return std::vector<Json>(picked.begin(), picked.end());
}

// One more than the highest number, so gaps stay open: 1, 2 and 5 give 6. Without usable numbers
// it is 1.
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
        if (taken >= next && taken < std::numeric_limits<qint64>::max())
            next = taken + 1;
    }
    return next;
}

Json OrderNumbers::pickDay(const Json& rows, const QString& targetDay, bool newestDayWhenNone) {
    if (!rows.is_array() || rows.empty())
        return Json::array();
    Json picked = rowsOfDay(rows, Json(platform::toStdString(targetDay)));
    // If number 12 was not reached today but was yesterday, yesterday's order 12 is returned.
    if (picked.empty() && newestDayWhenNone)
        picked = rowsOfDay(rows, platform::fields::member(rows.front(), "order_day"));
    return picked;
}

} // namespace harlune
