#pragma once

#include "harlune_apps/orders/trading_day.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppData;

// The short number each order of a site gets, restarting at 1 every trading day. Only the site's orders
// table is numbered. Row views show a stored "_no" as "order_no" and "_day" as "order_day".
class OrderNumbers {
public:
    OrderNumbers(AppData& data, const TableSpec& table)
        : _data(data)
        , _table(&table) {}

    // The numbers of the site's orders table; none when the site has no orders table.
    static std::optional<OrderNumbers> of(AppData& data);

    const TableSpec& table() const { return *_table; }

    // Writes "_day" and "_no" into a new order about to be inserted. Deleted orders of the day still count,
    // so a number is never given twice in one trading day. The caller holds the app's lock from here to
    // the insert.
    QCoro::Task<void> assign(Json& row);
    // The trading-day key of the clock's time now.
    QCoro::Task<QString> today();
    // The opening facts of the day of a moment: the site's hours tables and whether that UK date is closed.
    QCoro::Task<TradingDay> tradingDay(QDateTime moment);
    // The orders (views, newest first) carrying that daily number: of `day`, else of today, else of the
    // newest day that has one.
    QCoro::Task<std::vector<Json>> find(qint64 number, std::optional<QString> day = std::nullopt);

    // The number for a new order of a day whose rows (soft-deleted ones included) are given: one more
    // than the highest integer "order_no", or 1. A missing or non-integer number (1.5, "3") is skipped.
    static qint64 nextNumber(const Json& dayRows);

    // Of the rows carrying one number (newest first), those of the target day, in the order given. When
    // there are none and newestDayWhenNone holds (no day was asked for), those of the newest row's day.
    static Json pickDay(const Json& rows, const QString& targetDay, bool newestDayWhenNone);

private:
    AppData& _data;
    const TableSpec* _table = nullptr;
};

} // namespace harlune
