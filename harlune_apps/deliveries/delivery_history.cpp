/*
 * Builds the lists that drivers and managers see: recent deliveries, orders grouped by driver, map
 * links, a driver's home and the manager's board. Both pages start a turn, read the open orders,
 * queue missing positions and then turn the orders into records with one shared set of look-ups.
 * Grouping and sorting work on pointers into the order list, so that list has to stay in place and
 * unchanged until the records are made. The history is a separate read that gives an empty list
 * when its query fails.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "harlune_apps/deliveries/map_links.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QTimeZone>

#include <algorithm>
#include <numeric>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

// When a history entry was delivered: its driver's delivered time, else its last update.
QDateTime deliveredTimeOf(const Deliveries::RecentRow& row) {
    // Used only if it is text that parses as an ISO date. A missing or odd value falls back to the
    // row's update time, which any later edit moves forward.
    const Json& at = member(member(row.record, "_delivery"), "delivered_at");
    if (at.is_string()) {
        const QDateTime read =
            QDateTime::fromString(platform::toQString(at.get<std::string>()), Qt::ISODateWithMs);
        if (read.isValid())
            return read;
    }
    return row.updated;
}

using Refs = std::vector<const Json*>;

} // namespace

// A list of orders as its parts: the orders that have a driver, by driver id in first-seen order, and the
// free ones in list order.
struct Deliveries::OrderRuns {
    std::vector<std::pair<QString, OrderRefs>> byDriver{};
    OrderRefs free{};
};

// Example: orders A (driver 1), B (free), C (driver 2), D (driver 1) give the groups 1: A, D and
// 2: C, with B in the free list. The result points into the caller's orders and must not outlive
// them.
Deliveries::OrderRuns Deliveries::runsOf(const OrderRefs& orders) {
    OrderRuns runs;
    QHash<QString, std::size_t> groupOf;
    for (const Json* order : orders) {
        const std::optional<QString> driver = driverUserOf(*order);
        if (!driver) {
            runs.free.push_back(order);
            continue;
        }
        const auto found = groupOf.constFind(*driver);
        if (found == groupOf.constEnd()) {
            // Stores the index the new group is about to get, so this must come before
            // emplace_back. An index stays right when the vector grows; a pointer to the group
            // would not.
            groupOf.insert(*driver, runs.byDriver.size());
            runs.byDriver.emplace_back(*driver, Refs{order});
        } else {
            runs.byDriver[*found].second.push_back(order);
        }
    }
    return runs;
}

namespace {

Json linksJson(const QStringList& links) {
    Json list = Json::array();
    for (const QString& link : links)
        list.push_back(platform::toStdString(link));
    return list;
}

} // namespace

// Reads rows changed after afterMs that also pass filter, latest change first. The 500 rows are
// counted before the caller sorts out any, so a caller that drops rows may end up with fewer than
// exist.
QCoro::Task<std::vector<Deliveries::RecentRow>> Deliveries::recentRows(QString table, RowFilter filter,
                                                                       qint64 afterMs) {
    const TableSpec& spec = _data.tableOf(table);
    RowAnd both;
    both.filters << RowMatch{.value = RowValue{.column = RowColumn::updatedAt},
                             .comparison = RowComparison::greater,
                             .operand = afterMs}
                 << filter;
    LiveRows live = _data.liveRows();
    RowQuery query{.table = table,
                   .filter = RowFilter(std::move(both)),
                   .order = RowOrder::updatedDescending,
                   .limit = 500};
    const QList<DbRow> found = co_await live.query(_data.appId(), std::move(query));
    std::vector<RecentRow> rows;
    rows.reserve(std::size_t(found.size()));
    for (const DbRow& row : found)
        rows.push_back(RecentRow{
            .record = withoutBadParts(_data.recordView(spec, row, true)),
            .updated = QDateTime::fromMSecsSinceEpoch(row.integer(QStringLiteral("updated_at"))).toUTC()});
    co_return rows;
}

// Finished deliveries of the last twelve hours, newest first: those of one driver, or with no who
// those of every driver. At most limit are returned, and a limit of 0 gives none.
QCoro::Task<std::vector<Json>> Deliveries::history(std::optional<DriverWho> who, int limit) {
    const DeliveryShape shape = requireShape();
    // The field ids become keys in the database query, so only plain ids go on; a shape without a
    // status field cannot tell what is delivered.
    if (!shape.status || !isPlainFieldId(shape.status->id) || !isPlainFieldId(shape.typeField.id))
        co_return std::vector<Json>{};
    // The status options whose wording means delivered. With no such option the query could match
    // nothing, so it is not run.
    const QVariantList delivered = optionsMatching(*shape.status, _delivered());
    if (delivered.isEmpty())
        co_return std::vector<Json>{};

    constexpr qint64 twelveHours = 12LL * 3600 * 1000;
    const QDateTime cutOff = QDateTime::fromMSecsSinceEpoch(_data.clock().nowMs() - twelveHours).toUTC();
    RowAnd both;
    // Narrows by text prefix without regard to case; a row with no type counts as empty text and
    // does not match.
    both.filters << RowMatch{.value = RowValue{.key = platform::toQString(shape.typeField.id),
                                               .orEmpty = true,
                                               .folded = true},
                             .comparison = RowComparison::like,
                             .operand = QStringLiteral("deliver%")}
                 << RowMatch{.value = RowValue{.key = platform::toQString(shape.status->id), .orEmpty = true},
                             .comparison = RowComparison::oneOf,
                             .operand = delivered};
    std::vector<std::pair<QDateTime, Json>> kept;
    // A failed read is logged and shown as an empty history, so the page around it still loads.
    try {
        const std::vector<RecentRow> rows =
            co_await recentRows(shape.tableId(), RowFilter(std::move(both)), cutOff.toMSecsSinceEpoch());
        for (const RecentRow& row : rows) {
            const std::optional<QString> driver = driverUserOf(row.record);
            // An order nobody drove stays out even when all drivers are asked for.
            if (who ? !whoMatches(*who, driver) : !driver)
                continue;
            if (awaitsPayment(row.record))
                continue;
            // The query could only compare the update time. Example: at 20:00 the cut-off is
            // 08:00; an order delivered at 07:30 and edited at 09:00 passes the query and is
            // dropped here.
            const QDateTime at = deliveredTimeOf(row);
            if (at < cutOff)
                continue;
            kept.emplace_back(at, row.record);
        }
    } catch (const std::exception& error) {
        qCWarning(lcDeliveries) << "the delivery history could not be read:" << error.what();
        co_return std::vector<Json>{};
    }
    // Stable, so orders with the same delivered time keep the query's order, latest change first.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Json> answer;
    for (auto& entry : kept) {
        if (int(answer.size()) >= limit)
            break;
        answer.push_back(std::move(entry.second));
    }
    co_return answer;
}

// Returns full copies, unlike runsOf, so the result does not depend on the orders passed in.
std::vector<std::pair<QString, std::vector<Json>>> Deliveries::byDriver(const std::vector<Json>& orders) {
    std::vector<std::pair<QString, std::vector<Json>>> groups;
    for (const auto& [driver, run] : runsOf(orderRefsOf(orders)).byDriver) {
        std::vector<Json> copies;
        copies.reserve(run.size());
        for (const Json* order : run)
            copies.push_back(*order);
        groups.emplace_back(driver, std::move(copies));
    }
    return groups;
}

Json Deliveries::listIn(const DeliveryShape& shape, const OrderRefs& orders, bool manager,
                        const Lookups& look) const {
    return listOfRuns(shape, runsOf(orders), manager, look);
}

// Puts each driver's run first, in stop order, and the free orders after them. The planned times
// are worked out per driver, since each run is timed as a route of its own.
Json Deliveries::listOfRuns(const DeliveryShape& shape, const OrderRuns& runs, bool manager,
                            const Lookups& look) const {
    Json list = Json::array();
    auto& records = list.get_ref<Json::array_t&>();
    records.reserve(runs.free.size() + std::accumulate(runs.byDriver.begin(), runs.byDriver.end(),
                                                       std::size_t(0), [](std::size_t sum, const auto& run) {
                                                           return sum + run.second.size();
                                                       }));
    for (const auto& [driver, group] : runs.byDriver) {
        const Refs run = inStopOrderRefs(group);
        const std::map<qint64, PlannedStop> planned = plannedIn(shape, run);
        for (const Json* order : run) {
            // An order without a usable position is not in the plan; it is still listed, only
            // without planned times.
            const auto stop = planned.find(deliveryOrderId(*order));
            records.push_back(
                recordOf(shape, *order, manager, stop == planned.end() ? nullptr : &stop->second, look));
        }
    }
    for (const Json* order : runs.free)
        records.push_back(recordOf(shape, *order, manager, nullptr, look));
    return list;
}

// The orders are taken by value, so they live in the coroutine and the references made after the
// suspension stay valid.
QCoro::Task<Json> Deliveries::listJson(std::vector<Json> orders, bool manager) {
    const DeliveryShape shape = requireShape();
    const Lookups look = co_await Lookups::load(this);
    co_return listIn(shape, orderRefsOf(orders), manager, look);
}

// Splits a long route into links of at most ten stops, each starting where the one before ended.
// Example: 23 positions give legs of 10, 10 and 3; the first has position 10 as its end and the
// nine before it as stops between, and the second sets out from position 10. No positions give no
// links.
QStringList Deliveries::directionLegs(const std::optional<GeoPoint>& origin,
                                      const QList<GeoPoint>& positions) {
    QStringList links;
    constexpr qsizetype legSize = 10;
    std::optional<GeoPoint> from = origin;
    for (qsizetype start = 0; start < positions.size(); start += legSize) {
        const QList<GeoPoint> leg = positions.mid(start, legSize);
        links << googleDirections(from, leg.last(), leg.first(leg.size() - 1));
        from = leg.last();
    }
    return links;
}

QStringList Deliveries::directionsIn(const OrderRefs& orders) const {
    QList<GeoPoint> positions;
    // Orders without a position are left out of the links, so a link can have fewer stops than the
    // run.
    for (const Json* order : inStopOrderRefs(orders))
        if (const std::optional<GeoHit> geo = GeoHit::fromJson(member(*order, "_geo")))
            positions << geo->point();
    return directionLegs(base(), positions);
}

QStringList Deliveries::directions(const std::vector<Json>& orders) const {
    return directionsIn(orderRefsOf(orders));
}

// The page of one driver: the own run, the free orders that may be taken, and recent deliveries.
// Orders of other drivers go into neither list.
QCoro::Task<Json> Deliveries::driverHome(DriverWho who) {
    const DeliveryShape shape = requireShape();
    // Only started, not awaited: the orders read next may not yet show what the turn changes.
    kickTurn();
    const std::vector<Json> open = co_await openDeliveries();
    geocodeMissing(open);
    // Both lists point into open, which is const and lives to the end of the function.
    Refs run;
    Refs free;
    for (const Json& order : open) {
        const std::optional<QString> driver = driverUserOf(order);
        if (!driver)
            free.push_back(&order);
        else if (whoMatches(who, driver))
            run.push_back(&order);
    }
    run = inStopOrderRefs(std::move(run));
    const bool mayTake = driversMayTake();
    const Lookups look = co_await Lookups::load(this);
    const std::vector<Json> done = co_await history(who, 50);

    Json home = Json::object();
    // Room for every key first: the ordered map copies its values whenever it grows.
    home.get_ref<Json::object_t&>().reserve(7);
    home["app"] = _data.appId();
    home["orders"] = listIn(shape, run, false, look);
    home["base"] = baseJson();
    Json take = Json::array();
    // The free orders are sent only when drivers may take them; otherwise the key holds an empty
    // list.
    if (mayTake)
        for (const Json* order : free)
            take.push_back(recordOf(shape, *order, false, nullptr, look));
    home["take"] = std::move(take);
    home["drivers_take"] = mayTake;
    home["directions"] = linksJson(directionsIn(run));
    Json finished = Json::array();
    for (const Json& order : done)
        finished.push_back(recordOf(shape, order, false, nullptr, look));
    home["done"] = std::move(finished);
    co_return home;
}

// The manager's page: the open orders of all drivers, the team, recent deliveries and the delivery
// settings.
QCoro::Task<Json> Deliveries::board() {
    const DeliveryShape shape = requireShape();
    kickTurn();
    const std::vector<Json> open = co_await openDeliveries();
    const std::vector<DriverRef> drivers = co_await this->drivers();
    geocodeMissing(open);
    // One load serves the list and the finished deliveries alike.
    const Lookups look = co_await Lookups::load(this);
    // The runs once, for the list and the directions alike.
    const OrderRuns runs = runsOf(orderRefsOf(open));
    Json orders = listOfRuns(shape, runs, true, look);

    QSet<QString> known;
    Json driverList = Json::array();
    for (const DriverRef& driver : drivers) {
        known.insert(driver.id);
        driverList.push_back(driver.toJson());
    }
    // Marks orders whose driver is no longer on the team, so that they can be told apart. Asking
    // for the key gives null where a record has no driver, and that is skipped as not being an
    // object.
    for (Json& record : orders) {
        Json& driver = record["driver"];
        if (!driver.is_object() || known.contains(textForm(member(driver, "id"))))
            continue;
        const QString name = textForm(member(driver, "name"));
        // Works on a copy and puts it back whole, since name is read from the old value and new
        // keys are added.
        Json marked = driver;
        marked["name"] =
            name.trimmed().isEmpty() ? std::string("Unknown driver") : platform::toStdString(name);
        marked["unknown"] = true;
        driver = std::move(marked);
    }

    const std::vector<Json> finished = co_await history(std::nullopt, 200);
    Json done = Json::array();
    for (const Json& order : finished)
        done.push_back(recordOf(shape, order, true, nullptr, look));

    Json board = Json::object();
    // Room for every key first: the ordered map copies its values, the whole list of orders, when it grows.
    board.get_ref<Json::object_t&>().reserve(13);
    board["app"] = _data.appId();
    board["drivers"] = std::move(driverList);
    board["orders"] = std::move(orders);
    // The same number as the row limit in openDeliveries: a list this long may have been cut, and
    // the page should say so.
    if (open.size() >= 5000)
        board["more"] = true;
    board["done"] = std::move(done);
    board["base"] = baseJson();
    board["drivers_take"] = driversTakeOn();
    const std::string* share = _data.spec().siteValue("share_driver_location");
    // On by default: only the exact value "no" turns it off, while a missing or any other value
    // leaves it on.
    board["share_driver_location"] = !share || *share != "no";
    board["assigning"] = assigning();
    board["assignment"] = autoAssign() ? "auto" : "manual";
    // The key is left out when there is no limit, so a reader must tell a missing capacity from 0.
    if (const std::optional<int> limit = capacity())
        board["capacity"] = *limit;
    Json directionsOf = Json::object();
    for (const auto& [driver, group] : runs.byDriver)
        directionsOf[platform::toStdString(driver)] = linksJson(directionsIn(group));
    board["directions"] = std::move(directionsOf);
    co_return board;
}

} // namespace harlune
