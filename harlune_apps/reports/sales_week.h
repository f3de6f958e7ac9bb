#pragma once

#include "harlune_apps/reports/report_numbers.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace harlune {

// The tally behind the weekly sales facts: given the menu and the orders around last week, it gives the
// facts object. It reads nothing itself, so the reading (by creation time, in the database) stays apart
// from the arithmetic.
class SalesWeek {
public:
    SalesWeek(AppSpec spec, const QDateTime& now);
    // The tables found are kept as pointers into its own copy of the layout.
    SalesWeek(const SalesWeek&) = delete;
    SalesWeek& operator=(const SalesWeek&) = delete;

    const TableSpec* ordersTable() const { return _orders; }
    // The table the order lines name (the menu); none without one.
    const TableSpec* menuTable() const { return _menu; }

    // Local midnights: four weeks before last week, the week before it, last week and this week.
    QDateTime windowStart() const { return _windowStart; }
    QDateTime previousStart() const { return _previousStart; }
    QDateTime weekStart() const { return _weekStart; }
    QDateTime thisWeekStart() const { return _thisWeekStart; }

    // The menu records (record views or stored data, each with its "id").
    void setMenu(const QList<Json>& rows);
    // One order record view from any time before this week.
    void add(const Json& order);
    // Last week's customers that no order added so far shows before last week.
    std::set<QString> unknownCustomers() const;

    Json facts() const;

private:
    struct Dish {
        QString name;
        double windowQty = 0;
        std::optional<double> weekQty;
        int firstSeen = 0;
    };
    struct Channel {
        QString name;
        qint64 orders = 0;
        double revenue = 0;
    };
    struct Line {
        qint64 id = 0;
        double qty = 1;
    };

    std::vector<Line> linesOf(const Json& order);
    double totalOf(const Json& order);
    bool usedOffer(const Json& order, const std::vector<Line>& lines) const;
    Dish& dish(qint64 id);
    QString dishName(qint64 id) const;
    Json shortFacts() const;

    const AppSpec _spec;
    QDateTime _now;
    QDateTime _windowStart, _previousStart, _weekStart, _thisWeekStart;
    const TableSpec* _orders = nullptr;
    const FieldSpec* _lineField = nullptr;
    const FieldSpec* _totalField = nullptr;
    const TableSpec* _menu = nullptr;
    const TableSpec* _deals = nullptr;
    std::map<qint64, Json> _menuRows;

    NumberReader _numbers{"Order"};
    qint64 _orderCount = 0, _previousOrders = 0, _offerOrders = 0;
    double _revenue = 0, _previousRevenue = 0, _offerRevenue = 0;
    std::map<qint64, Dish> _dishes;
    int _dishesSeen = 0;
    int _hours[24] = {};
    int _weekdays[8] = {};
    std::vector<Channel> _channels;
    std::set<QString> _weekCustomers, _earlierCustomers;
};

} // namespace harlune
