#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/reports/sales_week.h"
#include "platform/json/json_fields.h"

#include <QVariantList>

#include <algorithm>

namespace harlune {

namespace {

using platform::toQString;
namespace fields = platform::fields;

constexpr qint64 weekMenuRecords = 10000;

RowMatch createdBefore(const QDateTime& end) {
    return RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                    .comparison = RowComparison::less,
                    .operand = QVariant(end.toMSecsSinceEpoch())};
}

RowMatch createdFrom(const QDateTime& start) {
    return RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                    .comparison = RowComparison::atLeast,
                    .operand = QVariant(start.toMSecsSinceEpoch())};
}

RowFilter createdBetween(const QDateTime& start, const QDateTime& end) {
    return RowAnd{{createdFrom(start), createdBefore(end)}};
}

// Records whose value under `key` is one of `values`, made in the span (without a start: ever before).
RowFilter namedIn(const std::string& key, QVariantList values, const std::optional<QDateTime>& from,
                  const QDateTime& to) {
    const RowMatch named{.value = RowValue{.key = toQString(key)},
                         .comparison = RowComparison::oneOf,
                         .operand = QVariant(std::move(values))};
    if (!from)
        return RowAnd{{named, createdBefore(to)}};
    return RowAnd{{named, createdFrom(*from), createdBefore(to)}};
}

// What the database can look the unknown customers up by: their account ids, and the phone texts the
// week's orders gave for those known only by a phone.
struct Lookup {
    QVariantList accounts;
    QVariantList phones;
};

Lookup lookupOf(const TableSpec& orders, const std::vector<const Json*>& week,
                const std::set<QString>& unknown) {
    Lookup lookup;
    std::set<qint64> accounts;
    std::set<QString> phones;
    for (const Json* each : week) {
        const Json& order = *each;
        const std::optional<QString> who = SalesFacts::whoOf(orders, order);
        if (!who || !unknown.count(*who))
            continue;
        if (who->startsWith(u"c:")) {
            accounts.insert(fields::member(order, "_customer").get<qint64>());
            continue;
        }
        for (const FieldSpec& field : orders.fields)
            if (field.type == "phone")
                if (const QString text = fields::textForm(fields::member(order, field.id.c_str()));
                    !text.isEmpty())
                    phones.insert(text);
    }
    for (const qint64 id : accounts)
        lookup.accounts.append(id);
    for (const QString& text : phones)
        lookup.phones.append(text);
    return lookup;
}

// The orders of the looked-up customers made in one span before the window.
QCoro::Task<std::vector<Json>> ordersIn(AppData& data, const TableSpec& orders, Lookup lookup,
                                        std::optional<QDateTime> from, QDateTime to) {
    const QString table = toQString(orders.id);
    const AppData::WhereOptions all{};
    std::vector<Json> found;
    if (!lookup.accounts.isEmpty()) {
        RowFilter byAccount = namedIn("_customer", lookup.accounts, from, to);
        found = co_await data.where(table, std::move(byAccount), all);
    }
    if (lookup.phones.isEmpty())
        co_return found;
    for (const FieldSpec& field : orders.fields) {
        if (field.type != "phone")
            continue;
        RowFilter byPhone = namedIn(field.id, lookup.phones, from, to);
        std::vector<Json> more = co_await data.where(table, std::move(byPhone), all);
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    co_return found;
}

// Spans searched back from the window, each twice the one before and the last without a start. Most
// returning customers turn up in the first spans; each later one looks only for those still unknown, so
// only their orders are read.
constexpr int firstSpanDays = 28;
constexpr int boundedSpans = 5;
// One computation reads at most this many orders, the window's included: the newest ones, so a large
// history costs no more than a busy quarter.
constexpr qint64 mostOrders = 100000;
// How far back the last, open span is measured when the history is cut.
constexpr int longestHistoryDays = 36500;

QCoro::Task<qint64> ordersBetween(AppData& data, const TableSpec& orders, std::optional<QDateTime> from,
                                  QDateTime to) {
    LiveRows live = data.liveRows();
    RowFilter made = from ? createdBetween(*from, to) : RowFilter(createdBefore(to));
    const std::optional<QString> table = toQString(orders.id);
    co_return co_await live.count(data.appId(), table, std::move(made));
}

// The latest day start from which no more than `most` orders were made up to `to`, going back at most
// `days` days: the start of a span cut to what is left of the orders one computation reads.
QCoro::Task<QDateTime> cutSpan(AppData& data, const TableSpec& orders, QDateTime to, int days, qint64 most) {
    int fits = 0; // days back that hold at most `most` orders
    int over = days;
    while (over - fits > 1) {
        const int middle = fits + (over - fits) / 2;
        const std::optional<QDateTime> start = to.date().addDays(-middle).startOfDay();
        const qint64 made = co_await ordersBetween(data, orders, start, to);
        if (made <= most)
            fits = middle;
        else
            over = middle;
    }
    co_return to.date().addDays(-fits).startOfDay();
}

// Feeds the tally the earlier orders of last week's customers it has not seen before the week.
QCoro::Task<void> addEarlierCustomers(AppData& data, SalesWeek& tally, std::vector<const Json*> week,
                                      qint64 windowOrders) {
    const TableSpec& orders = *tally.ordersTable();
    QDateTime to = tally.windowStart();
    qint64 left = mostOrders - windowOrders;
    int days = firstSpanDays;
    for (int span = 0; span <= boundedSpans && left > 0; ++span) {
        const std::set<QString> unknown = tally.unknownCustomers();
        if (unknown.empty())
            co_return;
        std::optional<QDateTime> from;
        if (span < boundedSpans)
            from = to.date().addDays(-days).startOfDay();
        const qint64 inSpan = co_await ordersBetween(data, orders, from, to);
        bool last = false;
        if (inSpan > left) {
            const int back = from ? int(from->date().daysTo(to.date())) : longestHistoryDays;
            from = co_await cutSpan(data, orders, to, back, left);
            last = true;
        }
        Lookup lookup = lookupOf(orders, week, unknown);
        const std::vector<Json> found = co_await ordersIn(data, orders, std::move(lookup), from, to);
        for (const Json& order : found)
            tally.add(order);
        if (last || !from)
            co_return;
        left -= inSpan;
        to = *from;
        days *= 2;
    }
}

} // namespace

QCoro::Task<SalesFacts> SalesFacts::week(AppData& data) {
    SalesWeek tally(data.spec(), data.now().toLocalTime());
    const TableSpec* orders = tally.ordersTable();
    if (!orders)
        co_return SalesFacts(tally.facts());
    if (const TableSpec* menu = tally.menuTable()) {
        const AppData::RowsOptions options{.limit = weekMenuRecords, .manager = true};
        const QString id = toQString(menu->id);
        const std::vector<Json> rows = co_await data.rows(id, options);
        tally.setMenu(QList<Json>(rows.begin(), rows.end()));
    }

    RowFilter window = createdBetween(tally.windowStart(), tally.thisWeekStart());
    const AppData::WhereOptions all{};
    const QString table = toQString(orders->id);
    std::vector<Json> recent = co_await data.where(table, std::move(window), all);
    // Oldest first, as the orders were made; the ids keep the order within one minute.
    std::vector<std::pair<QDateTime, const Json*>> byTime;
    byTime.reserve(recent.size());
    for (const Json& order : recent)
        if (const std::optional<QDateTime> when = whenOf(order))
            byTime.emplace_back(*when, &order);
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [when, order] : byTime)
        tally.add(*order);

    std::vector<const Json*> week;
    for (const auto& [when, order] : byTime)
        if (when >= tally.weekStart())
            week.push_back(order);
    co_await addEarlierCustomers(data, tally, std::move(week), qint64(recent.size()));
    co_return SalesFacts(tally.facts());
}

} // namespace harlune
