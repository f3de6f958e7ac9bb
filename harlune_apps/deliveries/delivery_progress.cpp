/*
 * Decides which orders are open, reads them in a driver's stop order, times the planned stops and
 * moves an order through picked and delivered. Reading goes from openDeliveries through openOf,
 * where isOpenIn has the last word on each order. Writing goes from markStep, which takes the
 * app's lock and a transaction, to stepHeld, which checks, writes the status, the progress and the
 * log in turn, and answers with driverView. Receipt photos are served from disk after the same
 * driver check.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_model/routes/route_planner.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

} // namespace

// Open means a delivery that is not waiting for payment and whose status does not read as
// finished.
bool Deliveries::isOpenIn(const DeliveryShape& shape, const Json& order) const {
    if (!shape.isDelivery(order) || awaitsPayment(order))
        return false;
    return !_finished().match(shape.textOf(shape.status, order)).hasMatch();
}

bool Deliveries::isOpen(const Json& order) const {
    return isOpenIn(requireShape(), order);
}

// Never throws: an error while checking counts as no, so a fault hides an order rather than
// showing it. An order without a driver may be seen only where drivers may take orders themselves.
QCoro::Task<bool> Deliveries::driverMay(Json order, DriverWho who) {
    try {
        const std::optional<DeliveryShape> shape = currentShape();
        if (!shape || !shape->isDelivery(order))
            co_return false;
        const std::optional<QString> driver = driverUserOf(order);
        if (whoMatches(who, driver))
            co_return true;
        co_return !driver && driversMayTake();
    } catch (const std::exception& error) {
        qCWarning(lcDeliveries) << "whether a driver may see an order could not be told:" << error.what();
        co_return false;
    }
}

// An order that exists but is not a delivery gives the same refusal as a missing one.
QCoro::Task<Json> Deliveries::find(qint64 id) {
    const DeliveryShape shape = requireShape();
    const std::optional<Json> order = co_await _data.row(shape.tableId(), id, true);
    if (!order || !shape.isDelivery(*order))
        throw DeliveryError::notThere();
    co_return withoutBadParts(*order);
}

QCoro::Task<std::vector<Json>> Deliveries::allNewestFirst() {
    const DeliveryShape shape = requireShape();
    const AppData::WhereOptions newestFirst{.newestFirst = true};
    RowFilter all{};
    co_return co_await _data.where(shape.tableId(), std::move(all), newestFirst);
}

// Expects the newest first and returns the oldest first. The query asks for the newest so that its
// limit cuts off the oldest rows, and the reversed walk restores the order of arrival.
std::vector<Json> Deliveries::openOf(const DeliveryShape& shape, std::vector<Json> newestFirst) const {
    std::vector<Json> open;
    open.reserve(newestFirst.size());
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        Json order = withoutBadParts(std::move(*it));
        if (isOpenIn(shape, order))
            open.push_back(std::move(order));
    }
    return open;
}

// Lets the database narrow the rows where it can and reads the whole table where it cannot. The
// query is only a first sieve: payment and the exact delivery check are left to openOf.
QCoro::Task<std::vector<Json>> Deliveries::openDeliveries() {
    const DeliveryShape shape = requireShape();
    // Field ids that are not plain cannot be used as query keys; found then stays empty and the
    // full read below takes over.
    const bool plainNames =
        isPlainFieldId(shape.typeField.id) && (!shape.status || isPlainFieldId(shape.status->id));
    std::optional<std::vector<Json>> found;
    if (plainNames) {
        RowAnd both;
        both.filters << RowMatch{
            .value =
                RowValue{.key = platform::toQString(shape.typeField.id), .orEmpty = true, .folded = true},
            .comparison = RowComparison::like,
            .operand = QStringLiteral("deliver%")};
        if (shape.status) {
            const QVariantList finished = optionsMatching(*shape.status, _finished());
            // With no finished option there is nothing to exclude, so the status condition is left
            // out.
            if (!finished.isEmpty())
                both.filters << RowMatch{
                    .value = RowValue{.key = platform::toQString(shape.status->id), .orEmpty = true},
                    .comparison = RowComparison::notOneOf,
                    .operand = finished};
        }
        // More than 5000 matches are cut at the old end.
        const AppData::WhereOptions newest{.limit = 5000, .newestFirst = true};
        try {
            found = co_await _data.where(shape.tableId(), RowFilter(std::move(both)), newest);
        } catch (const std::exception& error) {
            qCWarning(lcDeliveries) << "the open deliveries query failed, reading every order:"
                                    << error.what();
        }
    }
    // Reached both for ids that are not plain and after a failed query. This path has no row
    // limit.
    if (!found) {
        std::vector<Json> every = co_await allNewestFirst();
        std::erase_if(every, [&shape](const Json& order) { return !shape.isDelivery(order); });
        found = std::move(every);
    }
    co_return openOf(shape, std::move(*found));
}

QCoro::Task<std::vector<Json>> Deliveries::driverOpen(QString driver) {
    std::vector<Json> open = co_await openDeliveries();
    // Free orders go too, since an empty driver never equals an id.
    std::erase_if(open, [&driver](const Json& order) { return driverUserOf(order) != driver; });
    co_return inStopOrder(std::move(open));
}

std::vector<Json> Deliveries::inStopOrder(std::vector<Json> orders) {
    std::vector<Json> sorted;
    sorted.reserve(orders.size());
    for (const Json* order : inStopOrderRefs(orderRefsOf(orders)))
        sorted.push_back(std::move(orders[std::size_t(order - orders.data())]));
    return sorted;
}

// Only active staff with the role "driver" count. The id is made from the staff number: member 7
// becomes "site-7", which is the form orders are compared with.
QCoro::Task<std::vector<DriverRef>> Deliveries::drivers() {
    if (_services)
        co_await _services->callTeam();
    StaffStore staff(_data.db(), _data.appId(), QString(), _data.clock());
    const std::vector<StaffMember> members = co_await staff.all();
    std::vector<DriverRef> drivers;
    for (const StaffMember& member : members)
        if (member.active && member.role == QStringLiteral("driver"))
            drivers.push_back(
                DriverRef{.id = QStringLiteral("site-") + QString::number(member.id), .name = member.name});
    co_return drivers;
}

QCoro::Task<DriverRef> Deliveries::driverRefOf(DriverWho who) {
    const std::vector<DriverRef> listed = co_await drivers();
    for (const DriverRef& driver : listed)
        if (whoMatches(who, driver.id))
            co_return driver;
    if (!who.id.startsWith(QStringLiteral("site-")) && _services)
        co_await _services->callTeam();
    // Somebody who is not on the list still gets a reference, with the id and name they came with.
    co_return DriverRef{.id = who.id, .name = who.name};
}

// Times the given orders as one route from the base, in the order they come in, so callers pass a
// run that is already in stop order. The answer is keyed by order id and lacks orders without a
// position.
std::map<qint64, PlannedStop> Deliveries::plannedIn(const DeliveryShape& shape,
                                                    const OrderRefs& orders) const {
    // On the UTC clock: arrivals of a local time would each ask the system for its zone.
    const QDateTime now = _data.now().toUTC();
    // The orders of an evening share a few ready times: each is read once.
    QHash<QString, std::optional<QDateTime>> dueByReadyTime;
    QList<RouteStop> stops;
    stops.reserve(qsizetype(orders.size()));
    for (const Json* each : orders) {
        const Json& order = *each;
        const std::optional<GeoHit> geo = GeoHit::fromJson(member(order, "_geo"));
        if (!geo)
            continue;
        const QString query = shape.addressQuery(order);
        const QString ready = shape.textOf(shape.readyAt, order);
        auto due = dueByReadyTime.constFind(ready);
        // Keyed by the ready text alone, which works because shape and now stay the same for the
        // whole call. An empty due time is kept as well, so it is not read again.
        if (due == dueByReadyTime.constEnd())
            due = dueByReadyTime.insert(ready, shape.dueAt(order, now));
        stops << RouteStop{.id = textOfId(member(order, "id")),
                           .at = geo->point(),
                           .due = *due,
                           .pin = std::nullopt,
                           .place = query == u"|" ? std::nullopt : std::optional<QString>(query)};
    }
    std::map<qint64, PlannedStop> planned;
    if (stops.isEmpty())
        return planned;
    // Walked in the run's order: the run is planned (and numbered) elsewhere.
    const RoutePlan plan = timeRoute(base(), stops, now);
    for (const PlannedStop& stop : plan.stops) {
        bool read = false;
        // The planner carries ids as text. One that does not read as a number is skipped, as no
        // order could be found by it.
        const qint64 id = stop.stop.id.toLongLong(&read);
        if (read)
            planned.emplace(id, stop);
    }
    return planned;
}

std::map<qint64, PlannedStop> Deliveries::plannedStops(const std::vector<Json>& orders) const {
    return plannedIn(requireShape(), orderRefsOf(orders));
}

QCoro::Task<Json> Deliveries::driverView(qint64 id) {
    const Json order = co_await find(id);
    std::vector<Json> run;
    if (const std::optional<QString> driver = driverUserOf(order))
        run = co_await driverOpen(*driver);
    // The driver's open run can be empty, for a free order or after the last one was delivered;
    // the order is then timed alone. If the driver has other open orders, a delivered one is not
    // among them and is shown without a planned stop.
    if (run.empty())
        run.push_back(order);
    const std::map<qint64, PlannedStop> planned = plannedStops(run);
    const auto stop = planned.find(id);
    std::optional<PlannedStop> at;
    if (stop != planned.end())
        at = stop->second;
    co_return co_await toJson(order, false, std::move(at));
}

// Any other word is refused before the lock is taken. The lock goes around the transaction, so it
// is still held when the transaction ends and the next step sees the stored result.
QCoro::Task<Json> Deliveries::markStep(qint64 id, QString step, DriverWho who) {
    if (step != u"picked" && step != u"delivered")
        throw DeliveryError(QStringLiteral("Say picked or delivered."));
    // The checks read what the writes change, so both run in one step of the app's lock, and the status,
    // the progress time and the log note are stored together or not at all.
    auto change = [this, id, step, who](const LockHold& hold) -> QCoro::Task<Json> {
        auto writes = [this, id, step, who, hold](AppData& tx) -> QCoro::Task<Json> {
            // The step runs on an object bound to the transaction, so its reads see the writes
            // made earlier in the same step.
            Deliveries bound = over(tx);
            co_return co_await bound.stepHeld(id, step, who, hold);
        };
        co_return co_await _data.inTransaction(std::move(writes));
    };
    co_return co_await _data.locked(std::move(change));
}

// Must run inside the lock and transaction of markStep; hold is passed to every write as proof of
// that lock. Checks come first, and each refusal is thrown before anything is written.
QCoro::Task<Json> Deliveries::stepHeld(qint64 id, QString step, DriverWho who, LockHold hold) {
    const DeliveryShape shape = requireShape();
    const QString table = shape.tableId();
    Json order = co_await find(id);
    const std::optional<QString> driver = driverUserOf(order);
    if (driver && !whoMatches(who, driver))
        throw DeliveryError::notYours();
    const std::optional<QString> deliveredWord = shape.deliveredWord();
    if (!isOpenIn(shape, order)) {
        // A repeated "delivered" from the order's own driver, such as a second tap, gets the
        // normal answer without writing again, so the first delivered time stays. Any other step
        // on a closed order is refused.
        if (step == u"delivered" && whoMatches(who, driver) && deliveredWord &&
            shape.textOf(shape.status, order) == *deliveredWord)
            co_return co_await driverView(id);
        throw DeliveryError::cancelledOrFinished();
    }
    if (!driver) {
        // Picking up a free order takes it first, where drivers may do so. Delivering one that
        // nobody has picked is refused.
        if (step != u"picked" || !driversMayTake())
            throw DeliveryError::notYours();
        co_await take(id, who, &hold);
        // Taking changes the stored order, so it is read again; the progress below would otherwise
        // be built from the old copy.
        order = co_await find(id);
    }

    const std::optional<QString> word = step == u"picked" ? shape.outForDeliveryWord() : deliveredWord;
    const Json& before = member(order, "_delivery");
    // Starts from the stored progress, because the part is written back whole: without it,
    // "delivered" would wipe out the "picked_at" time. The step gives the key, so "picked" sets
    // "picked_at".
    Json progress = before.is_object() ? before : Json::object();
    progress[platform::toStdString(step + QStringLiteral("_at"))] = utcMillisText(_data.clock().nowMs());

    // Skipped if the shape has no word for this step or the order already has that status; the
    // time and the log entry are written either way.
    if (word && shape.textOf(shape.status, order) != *word) {
        Json status = Json::object();
        status[shape.status->id] = platform::toStdString(*word);
        co_await _data.update(table, id, std::move(status), false, &hold);
    }
    Json parts = Json::object();
    parts["_delivery"] = std::move(progress);
    co_await _data.patch(table, id, std::move(parts), false, &hold);
    Json entry = Json::object();
    // The log names the new status where there is one and falls back to a plain note where the app
    // has no such status.
    if (word)
        entry["status"] = platform::toStdString(*word);
    else
        entry["note"] = step == u"picked" ? "Picked up" : "Delivered";
    entry["by"] = platform::toStdString(who.name);
    entry["role"] = "driver";
    co_await _data.addLog(table, id, std::move(entry), &hold);
    co_return co_await driverView(id);
}

// With who given, only the order's own driver gets the photo; without it no driver check is made.
// The photo is chosen by its place in the order's list, counted from 0.
QCoro::Task<Deliveries::ReceiptPhoto> Deliveries::receiptPhoto(qint64 id, qint64 n,
                                                               std::optional<DriverWho> who) {
    const Json order = co_await find(id);
    if (who && !whoMatches(*who, driverUserOf(order)))
        throw DeliveryError::notYours();
    const Json photos = receiptPhotosOf(order);
    if (n < 0 || n >= qint64(photos.size()))
        throw DeliveryError(QStringLiteral("There’s no such photo."), QStringLiteral("not_found"));
    // Keeps only what follows the last slash: "a/b/r-12ab.jpg" becomes "r-12ab.jpg", which the
    // pattern below accepts, while "R-12ab.jpg" or "r-12ab.png" is refused.
    const QString name = textForm(photos[std::size_t(n)]).section(u'/', -1);
    const DeliveryError gone(QStringLiteral("That photo isn’t there any more."), QStringLiteral("not_found"));
    // Only names the photo store makes: never a path, "..", or a file of another kind.
    static const QRegularExpression stored(QStringLiteral("^r-[a-z0-9]+\\.jpg\\z"));
    const std::optional<QString> folder = receiptsDir();
    if (!folder || !stored.match(name).hasMatch())
        throw gone;
    const QFileInfo info(QDir(*folder).filePath(name));
    // A link is refused even if it leads to a real file, since it could point outside the folder.
    // Every failure from here on gives the same answer as a missing photo.
    if (!info.isFile() || info.isSymLink())
        throw gone;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw gone;
    co_return ReceiptPhoto{.bytes = file.readAll(), .contentType = QStringLiteral("image/jpeg")};
}

} // namespace harlune
