/*
 * Works out an app's overview as one JSON object: daily counts, open orders, takings, busy hours,
 * takings by service and no-show rates. overview() fixes the calendar once, then takes the tables
 * one after another, loading each through recordsOf and passing over its records once. A table
 * with price lists is counted as orders, one with a date field as bookings, the rest as requests.
 * Booking tables get a second look over their last 30 days, which feeds servicesOf and noShowsOf.
 * The headline numbers and the hours add up across tables, while the other results are stored
 * under the table's id.
 */
#include "harlune_apps/reports/overview_numbers.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/clock_minutes.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/reports/report_numbers.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace harlune {

namespace {

using platform::toQString;
namespace fields = platform::fields;

// The spans include today, so the first day lies one less than the span back: 14 days start 13
// days ago.
constexpr int countedDays = 14;
constexpr int revenueDays = 7;
constexpr int recentDays = 30;
constexpr std::size_t shownServices = 8;

// Records that never came to anything: cancelled, declined, rejected, no-shows, and also orders the shop
// refused or let expire, which the status words of many sites use and which must never count as takings
// or stay open. The same words decide what the weekly sales facts leave out.
const QRegularExpression& cancelledWords() {
    return SalesFacts::notSold();
}

// Fragments match inside words, so "complet" finds both "complete" and "completed", and "no.?show"
// finds "noshow", "no-show" and "no show". An order whose status matches none of these, nor the
// cancelled words, counts as open.
const QRegularExpression& finishedWords() {
    static const QRegularExpression words(
        QStringLiteral("done|complet|collected|delivered|cancel|finish|closed|no.?show|served|redeemed|"
                       "attended|checked out|viewed|declin|reject"),
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

// Bookings that never were: no-shows are the rate's own subject, so they stay among those considered.
const QRegularExpression& withdrawnWords() {
    static const QRegularExpression words(QStringLiteral("cancel|declin|reject"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

const QRegularExpression& noShowWords() {
    static const QRegularExpression words(QStringLiteral("no.?show"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

// Without a field the text is empty, which none of the word patterns written out in this file
// match. Callers can thus pass a null status field.
QString fieldText(const Json& record, const FieldSpec* field) {
    return field ? fields::textForm(fields::member(record, field->id.c_str())) : QString();
}

// The table's field order decides, not the order of the types: with "date" and "datetime" asked
// for, a datetime field standing first wins. The pointer leads into the table, and is null when no
// field fits.
const FieldSpec* firstOfType(const TableSpec& table, std::initializer_list<const char*> types) {
    for (const FieldSpec& field : table.fields)
        for (const char* type : types)
            if (field.type == type)
                return &field;
    return nullptr;
}

// Amounts are summed unrounded and rounded here once, when they are written out, so rounding
// errors do not add up.
Json money(double amount) {
    return numberJson(roundPence(amount));
}

// The calendar days the numbers are counted over, as "YYYY-MM-DD" (text order is day order).
struct Calendar {
    QDate today;
    QString todayText;
    QStringList days;     // 13 days ago first, today last
    QString revenueStart; // 6 days ago
    QString recentStart;  // 29 days ago
    qint64 countsStartMs; // local midnight 13 days ago

    // On the 20th of a month, days runs from the 7th to the 20th and revenueStart is the 14th.
    explicit Calendar(const QDate& day)
        : today(day)
        , todayText(day.toString(Qt::ISODate))
        , revenueStart(day.addDays(1 - revenueDays).toString(Qt::ISODate))
        , recentStart(day.addDays(1 - recentDays).toString(Qt::ISODate))
        // Midnight of the calendar day, wherever the clocks changed in between.
        , countsStartMs(day.addDays(1 - countedDays).startOfDay().toMSecsSinceEpoch()) {
        // Filling from the oldest day makes a day's position here its index in the per-table
        // counts: 0 is 13 days ago, 13 is today.
        for (int back = countedDays - 1; back >= 0; --back)
            days << day.addDays(-back).toString(Qt::ISODate);
    }
};

// The table's records: every one created since the first counted day, read whole, and before those the
// newest of the older ones. Oldest first.
QCoro::Task<std::vector<Json>> recordsOf(AppData& data, QString table, qint64 countsStartMs) {
    // The two reads split at the same instant, one strictly below it and one from it on, so no
    // record falls into both.
    RowFilter older = RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                               .comparison = RowComparison::less,
                               .operand = QVariant(countsStartMs)};
    // Newest first makes the limit drop the oldest records; the reversal below then restores the
    // oldest-first order.
    const AppData::WhereOptions newest{.limit = OverviewNumbers::olderRecords, .newestFirst = true};
    std::vector<Json> records = co_await data.where(table, std::move(older), newest);
    std::reverse(records.begin(), records.end());

    RowFilter recent = RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                                .comparison = RowComparison::atLeast,
                                .operand = QVariant(countsStartMs)};
    // This read must not be capped: the daily counts and the week's takings are sums over it, and
    // a cap would lower them.
    const AppData::WhereOptions everyOne{};
    std::vector<Json> counted = co_await data.where(table, std::move(recent), everyOne);
    records.insert(records.end(), std::make_move_iterator(counted.begin()),
                   std::make_move_iterator(counted.end()));
    co_return records;
}

struct Service {
    QString name;
    qint64 count = 0;
    double revenue = 0;
};

// The first public link to a priced table other than the booked resource: what the booking is for.
const FieldSpec* serviceFieldOf(const AppSpec& spec, const TableSpec& table) {
    // Without a booking shape there is no resource link to leave out, and the first link to a
    // priced table is taken.
    const std::optional<BookingShape> shape = BookingShape::of(spec, table);
    for (const FieldSpec& field : table.fields) {
        if ((field.type != "link" && field.type != "links") || field.managerOnly || !field.link)
            continue;
        if (shape && shape->resourceLink.id == field.id)
            continue;
        const TableSpec* linked = spec.table(*field.link);
        if (linked && OrderRoles::priceField(*linked))
            return &field;
    }
    return nullptr;
}

// Joins bookings to the services they link to and adds up count and takings for each. The field
// must come from serviceFieldOf: the linked table and its price field are used here without a
// check. The bookings are pointers into the caller's records, which must stay in place until this
// task ends.
QCoro::Task<std::optional<Json>> servicesOf(AppData& data, const TableSpec& table, const FieldSpec& field,
                                            const std::vector<const Json*>& bookings,
                                            const FieldSpec* statusField) {
    const TableSpec& services = *data.spec().table(*field.link);
    const AppData::RowsOptions options{.limit = OverviewNumbers::serviceRecords, .manager = true};
    const QString link = toQString(services.id);
    const std::vector<Json> rows = co_await data.rows(link, options);

    const FieldSpec* price = OrderRoles::priceField(services);
    const FieldSpec* sale = OrderRoles::salePriceField(services);
    const std::string label = SpecQueries::labelField(services);
    NumberReader numbers(services.title);
    // Points into rows, which must not change while the map is in use. For a repeated id the first
    // row stays.
    std::map<qint64, const Json*> byId;
    for (const Json& row : rows)
        if (const std::optional<qint64> id = integerValue(fields::member(row, "id")))
            byId.emplace(*id, &row);

    std::vector<Service> counted;
    // Cancelled bookings are dropped here and not by the caller, because noShowsOf reads the same
    // list and needs the no-shows in it.
    for (const Json* booking : bookings) {
        if (cancelledWords().match(fieldText(*booking, statusField)).hasMatch())
            continue;
        const Json& value = fields::member(*booking, field.id.c_str());
        // A single link is wrapped so that both field types go through one loop. An item may be a
        // bare id or an object with one: 3 and {"id": 3} lead to the same service.
        const Json items = value.is_array() ? value : Json::array({value});
        for (const Json& item : items) {
            const std::optional<qint64> id =
                integerValue(item.is_object() ? fields::member(item, "id") : item);
            // An item without a readable id, or whose service is not among the loaded rows, adds
            // nothing.
            const auto found = id ? byId.find(*id) : byId.end();
            if (found == byId.end())
                continue;
            const Json& service = *found->second;
            // Read through the reader first so an amount that is not a number is logged, not silently 0.
            numbers.at(service, price->id, service);
            if (sale)
                numbers.at(service, sale->id, service);
            // A service without a unit price still counts as booked, with takings of 0.
            const double amount = OrderRoles::unitPrice(services, service).value_or(0);
            const QString name = fields::textForm(fields::member(service, label.c_str()));
            // Services are grouped by their label, not their id, so two rows with the same name
            // share one entry.
            auto it = std::find_if(counted.begin(), counted.end(),
                                   [&](const Service& s) { return s.name == name; });
            if (it == counted.end())
                it = counted.insert(counted.end(), Service{name});
            // Counts linked services, not bookings: a booking with two services adds one to each.
            ++it->count;
            it->revenue += amount;
        }
    }
    if (counted.empty())
        co_return std::nullopt;
    // Sorting comes before the cut to shownServices, so the entries left out are those with the
    // lowest takings. Equal takings keep the order in which the services were first met.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Service& a, const Service& b) { return a.revenue > b.revenue; });
    Json items = Json::array();
    for (std::size_t i = 0; i < counted.size() && i < shownServices; ++i)
        items.push_back({{"name", counted[i].name.toStdString()},
                         {"count", counted[i].count},
                         {"revenue", money(counted[i].revenue)}});
    Json entry = Json::object();
    entry["title"] = table.title;
    entry["what"] = services.title;
    entry["items"] = std::move(items);
    co_return entry;
}

// Gives a rate just for tables whose status field offers a no-show option; elsewhere a rate of 0
// would suggest that no-shows are being recorded.
std::optional<Json> noShowsOf(const TableSpec& table, const FieldSpec* statusField,
                              const std::vector<const Json*>& bookings) {
    if (!statusField)
        return std::nullopt;
    const auto option =
        std::find_if(statusField->options.begin(), statusField->options.end(),
                     [](const std::string& o) { return noShowWords().match(toQString(o)).hasMatch(); });
    if (option == statusField->options.end())
        return std::nullopt;
    // The pattern finds the option, but a booking counts only when its status equals that option's
    // text exactly.
    const QString noShow = toQString(*option);
    qint64 count = 0, of = 0;
    for (const Json* booking : bookings) {
        const QString status = fieldText(*booking, statusField);
        if (withdrawnWords().match(status).hasMatch())
            continue;
        // Withdrawn bookings never get here, so they lower neither the count nor the rate.
        ++of;
        count += status == noShow ? 1 : 0;
    }
    Json entry = Json::object();
    entry["title"] = table.title;
    entry["count"] = count;
    entry["of"] = of;
    // A percentage with one decimal: 3 of 40 gives 75 after rounding, then 7.5. With nothing
    // considered the rate is 0, which avoids dividing by zero.
    entry["rate"] = of ? numberJson(std::round(double(count) * 1000 / double(of)) / 10) : Json(0);
    return entry;
}

} // namespace

QCoro::Task<Json> OverviewNumbers::overview() {
    const AppSpec& spec = _data.spec();
    const Calendar calendar(_data.now().date());
    OrderPricing pricing(_data);

    qint64 bookingsToday = 0, openOrders = 0, ordersToday = 0, newToday = 0;
    double revenueToday = 0, revenue7d = 0;
    // Shared by the tables and filled from all loaded records that are not cancelled, including
    // those older than the counted days.
    int hours[24] = {};
    Json tables = Json::object();
    Json byService = Json::object();
    Json noShows = Json::object();

    for (const TableSpec& table : spec.tables) {
        // Skips tables that have no add access or are marked single.
        if (!table.access.add || table.single)
            continue;
        const QString id = toQString(table.id);
        const std::vector<Json> records = co_await recordsOf(_data, id, calendar.countsStartMs);
        const FieldSpec* statusField = SpecQueries::statusField(table);
        const FieldSpec* dateField = firstOfType(table, {"date", "datetime"});
        const FieldSpec* timeField = firstOfType(table, {"time"});
        const PriceLists prices = co_await pricing.priceLists(id);
        // Price lists outrank a date field: a table with both is treated as orders and gets
        // neither a service breakdown nor a no-show rate.
        const bool orders = !prices.lists.empty();

        std::vector<qint64> counts(countedDays, 0);
        for (const Json& record : records) {
            const QString createdAt = fields::textForm(fields::member(record, "created_at"));
            const QString createdDay = createdAt.size() >= 10 ? createdAt.left(10) : QString();
            // Runs before the status check, so cancelled records still appear in the daily counts
            // and in new_today. A day outside the calendar gives index -1 and is left out.
            if (const qsizetype day = calendar.days.indexOf(createdDay); !createdDay.isEmpty() && day >= 0)
                ++counts[std::size_t(day)];
            if (!createdDay.isEmpty() && createdDay == calendar.todayText)
                ++newToday;
            const QString status = fieldText(record, statusField);
            // From here on a cancelled record counts for nothing: no booking, open order, takings
            // or hour.
            if (cancelledWords().match(status).hasMatch())
                continue;
            if (!orders) {
                // Comparing the start of the text suits both field types, as a datetime begins
                // with its day.
                if (dateField && fieldText(record, dateField).startsWith(calendar.todayText))
                    ++bookingsToday;
            } else {
                // Orders in a table without a status field are never counted as open, since
                // nothing could mark them finished.
                if (statusField && !finishedWords().match(status).hasMatch())
                    ++openOrders;
                const bool today = !createdDay.isEmpty() && createdDay == calendar.todayText;
                ordersToday += today ? 1 : 0;
                // Only the week's takings need a price: older orders are not priced at all.
                if (!createdDay.isEmpty() && createdDay >= calendar.revenueStart) {
                    // An order that gets no price adds nothing to the takings but has already been
                    // counted above.
                    const std::optional<PricedOrder> priced =
                        co_await pricing.priceOrderOrNone(id, record, prices);
                    if (priced) {
                        revenue7d += priced->total;
                        revenueToday += today ? priced->total : 0;
                    }
                }
            }
            std::optional<int> minutes =
                timeField ? minutesOf(fields::member(record, timeField->id.c_str())) : std::nullopt;
            // When the time field gives nothing, the hour of creation stands in. Index 11 is the
            // first character after "YYYY-MM-DD" and its separator.
            if (!minutes && createdAt.size() >= 12)
                minutes = minutesOf(createdAt.mid(11));
            // 14:35 is 875 minutes and falls into hour 14. The remainder keeps the index inside
            // the array: 1440 would go to hour 0.
            if (minutes)
                ++hours[(*minutes / 60) % 24];
        }

        Json entry = Json::object();
        entry["title"] = table.title;
        entry["kind"] = orders ? "orders" : dateField ? "bookings" : "requests";
        // Counts the loaded records, so those from before the counted days add at most
        // olderRecords.
        entry["total"] = qint64(records.size());
        entry["counts"] = counts;
        tables[table.id] = std::move(entry);
        if (orders || !dateField)
            continue;

        // Chosen by the day the booking is for, not the day it was made, so bookings for later
        // days stay out. The pointers lead into records, which is const and outlives the calls
        // below.
        std::vector<const Json*> recent;
        for (const Json& record : records) {
            const QString day = fieldText(record, dateField);
            if (day.size() >= 10 && day.left(10) >= calendar.recentStart &&
                day.left(10) <= calendar.todayText)
                recent.push_back(&record);
        }
        if (const FieldSpec* serviceField = serviceFieldOf(spec, table)) {
            std::optional<Json> services =
                co_await servicesOf(_data, table, *serviceField, recent, statusField);
            if (services)
                byService[table.id] = std::move(*services);
        }
        // Independent of the service breakdown: a table without a service field can still have a
        // rate.
        if (std::optional<Json> rate = noShowsOf(table, statusField, recent))
            noShows[table.id] = std::move(*rate);
    }

    Json result = Json::object();
    result["today"] = calendar.todayText.toStdString();
    const std::string* currency = spec.siteValue("currency");
    result["currency"] = currency ? *currency : std::string();
    result["bookings_today"] = bookingsToday;
    result["open_orders"] = openOrders;
    result["orders_today"] = ordersToday;
    result["new_today"] = newToday;
    result["revenue_today"] = money(revenueToday);
    result["revenue_7d"] = money(revenue7d);
    // Same order as each table's counts, so entry i of both means the same day.
    Json days = Json::array();
    for (const QString& day : calendar.days)
        days.push_back(day.toStdString());
    result["days"] = std::move(days);
    result["tables"] = std::move(tables);
    result["hours"] = std::vector<int>(std::begin(hours), std::end(hours));
    result["by_service"] = std::move(byService);
    result["no_shows"] = std::move(noShows);
    co_return result;
}

} // namespace harlune
