/*
 * Decides who drives a delivery and in which order a driver's stops are run. Assigning, reordering
 * and replanning share one path: take the app's lock, open a transaction, build a second
 * Deliveries over the transaction's AppData, and let a helper do the reads and writes through it.
 * A driver's take instead reads first and relies on a conditional write to settle races, then
 * replans. The shared state is on the orders themselves: "_driver" says whose run an order is in,
 * and "_stop" holds its number and whether a manager's order pinned it.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "harlune_core/data/db.h"
#include "harlune_model/routes/route_planner.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <functional>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

// Number and pin are written together as one new "_stop". The result is a patch that callers may
// extend, as takeWrites does with "_driver", so that both parts reach the order in one write.
Json stopPart(qint64 n, bool pinned) {
    Json stop = Json::object();
    stop["n"] = n;
    stop["pinned"] = pinned;
    Json parts = Json::object();
    parts["_stop"] = std::move(stop);
    return parts;
}

Json logEntry(const QString& note, const QString& by, const char* role) {
    Json entry = Json::object();
    entry["note"] = platform::toStdString(note);
    entry["by"] = platform::toStdString(by);
    entry["role"] = role;
    return entry;
}

// The numbers written by a replan: the planner's order of the located stops, then the rest as they were.
struct RunStop {
    qint64 id = 0;
    bool pinned = false;
};

// Works out the run without writing it; a stop's place in the result becomes its number. With open
// orders 7, 8 and 9, where 8 has no position and the planner prefers 9 before 7, the result is 9,
// 7, 8.
std::vector<RunStop> plannedRun(const Deliveries& deliveries, const std::vector<Json>& open, bool pins) {
    QList<RouteStop> stops;
    QSet<qint64> pinnedIds;
    std::vector<qint64> unlocated;
    for (const Json& order : open) {
        const qint64 id = deliveryOrderId(order);
        const std::optional<GeoHit> geo = GeoHit::fromJson(member(order, "_geo"));
        // The planner needs a position, so these orders keep their relative order, go after the
        // planned ones and lose any pin.
        if (!geo) {
            unlocated.push_back(id);
            continue;
        }
        std::optional<int> pin;
        if (pins && isPinned(order)) {
            // The upper bound keeps the cast to int exact. A pinned order whose number is missing
            // or outside 1 to 1000000 is planned like an unpinned one.
            if (const std::optional<qint64> n = stopNumberOf(order); n && *n >= 1 && *n <= 1'000'000) {
                pin = int(*n);
                pinnedIds.insert(id);
            }
        }
        const QString query = deliveries.addressQuery(order);
        stops << RouteStop{.id = QString::number(id),
                           .at = geo->point(),
                           .due = deliveries.dueAt(order),
                           .pin = pin,
                           .place = query == u"|" ? std::nullopt : std::optional<QString>(query)};
    }
    std::vector<RunStop> run;
    if (!stops.isEmpty()) {
        const RoutePlan plan = planRoute(deliveries.base(), stops, deliveries.data().now());
        for (const QString& text : plan.ids()) {
            bool read = false;
            // The planner handles ids as text; this turns back what QString::number produced
            // above.
            const qint64 id = text.toLongLong(&read);
            if (read)
                run.push_back(RunStop{.id = id, .pinned = pinnedIds.contains(id)});
        }
    }
    for (const qint64 id : unlocated)
        run.push_back(RunStop{.id = id, .pinned = false});
    return run;
}

QCoro::Task<void> replanWithin(Deliveries* bound, QString driver, bool pins, LockHold hold) {
    AppData& tx = bound->data();
    const QString table = bound->requireShape().tableId();
    const std::vector<Json> open = co_await bound->driverOpen(driver);
    const std::vector<RunStop> run = plannedRun(*bound, open, pins);
    qint64 n = 0;
    for (const RunStop& stop : run) {
        // Numbers start at 1 and have no gaps, and each open order of the run is written, also
        // when its number stays the same. An empty run writes nothing.
        Json parts = stopPart(++n, stop.pinned);
        co_await tx.patch(table, stop.id, std::move(parts), false, &hold);
    }
}

QCoro::Task<Json> reorderWithin(Deliveries* bound, QString driver, QList<qint64> ids, LockHold hold) {
    AppData& tx = bound->data();
    const QString table = bound->requireShape().tableId();
    const std::vector<Json> open = co_await bound->driverOpen(driver);
    QSet<qint64> theirs;
    for (const Json& order : open)
        theirs.insert(deliveryOrderId(order));
    // The whole list is checked before the first write, so one foreign or finished id rejects the
    // request with no stop renumbered.
    for (const qint64 id : ids) {
        if (!theirs.contains(id))
            throw DeliveryError(QStringLiteral("Delivery #%1 isn’t one of that driver’s.").arg(id),
                                QStringLiteral("not_found"));
    }
    QSet<qint64> numbered;
    qint64 n = 0;
    for (const qint64 id : ids) {
        // A repeated id keeps its first place and uses up no number. With open orders 4, 5, 6 and
        // the list 6, 6, 4, order 6 becomes stop 1 and 4 becomes stop 2, both pinned, and the loop
        // below makes 5 the unpinned stop 3.
        if (numbered.contains(id))
            continue;
        numbered.insert(id);
        Json parts = stopPart(++n, true);
        co_await tx.patch(table, id, std::move(parts), false, &hold);
    }
    // Orders the list leaves out follow in their earlier stop order. They are unpinned, so a later
    // replan may move them, while the listed ones are handed to the planner with their pins.
    for (const Json& order : open) {
        const qint64 id = deliveryOrderId(order);
        if (numbered.contains(id))
            continue;
        Json parts = stopPart(++n, false);
        co_await tx.patch(table, id, std::move(parts), false, &hold);
    }
    std::vector<Json> after = co_await bound->driverOpen(driver);
    co_return co_await bound->listJson(std::move(after), true);
}

// Gives the delivery to a driver, or takes it back when the driver is none or empty. Either way
// the order must still be open.
QCoro::Task<Json> assignWithin(Deliveries* bound, qint64 id, std::optional<QString> driver, QString by,
                               LockHold hold) {
    AppData& tx = bound->data();
    const QString table = bound->requireShape().tableId();
    const Json order = co_await bound->find(id);
    if (!bound->isOpen(order))
        throw DeliveryError(QStringLiteral("That delivery is finished."), QStringLiteral("not_found"));

    if (driver && !driver->isEmpty()) {
        const std::vector<DriverRef> drivers = co_await bound->drivers();
        const auto chosen = std::find_if(drivers.begin(), drivers.end(),
                                         [&driver](const DriverRef& ref) { return ref.id == *driver; });
        if (chosen == drivers.end())
            throw DeliveryError(QStringLiteral("That person isn’t one of this business’s drivers."),
                                QStringLiteral("not_found"));
        const DriverRef ref = *chosen;
        {
            // After the reads above, which may have waited: the transaction's own write.
            const Db::Holding mine(tx.db());
            // Turns assigning() on, and from then on drivers may take free deliveries only if
            // "drivers_take" is "yes". It is written once the driver is known to be valid, even if
            // the order is already theirs, and taking a delivery back leaves it set.
            tx.db().setSetting(QStringLiteral("app.%1.deliveries.assigned").arg(tx.appId()),
                               QStringLiteral("1"));
        }
        // Giving an order to the driver who already has it keeps its stop number and pin, and adds
        // no log entry.
        if (driverUserOf(order) != ref.id) {
            Json given = Json::object();
            given["user"] = platform::toStdString(ref.id);
            given["name"] = platform::toStdString(ref.name);
            given["at"] = utcMillisText(tx.clock().nowMs());
            given["by"] = platform::toStdString(by);
            Json parts = Json::object();
            parts["_driver"] = std::move(given);
            // The old number and pin belonged to another run. Left in place, the pin would be
            // passed to the planner for the new driver's run.
            parts["_stop"] = nullptr;
            co_await tx.patch(table, id, std::move(parts), false, &hold);
            Json entry = logEntry(QStringLiteral("Given to ") + ref.name, by, "manager");
            co_await tx.addLog(table, id, std::move(entry), &hold);
            // Runs after the write above, so that driverOpen finds the new order in this driver's
            // run. Pins are kept, and the hold goes along because this code is already inside the
            // app's lock.
            co_await bound->replan(ref.id, true, &hold);
            // Drivers who are not site staff would hear of the change; this system has no channel for
            // such notices, and site staff see it on their list.
        }
    } else {
        // Read from the order as it was before the patch, since the log entry needs the name that
        // the patch removes.
        const Json& before = member(order, "_driver");
        const QString name = before.is_object() ? textForm(member(before, "name")).trimmed() : QString();
        Json parts = Json::object();
        parts["_driver"] = nullptr;
        // The rest of the run is not renumbered here. Taking back stop 2 of 3 leaves 1 and 3,
        // which still sort correctly.
        parts["_stop"] = nullptr;
        co_await tx.patch(table, id, std::move(parts), false, &hold);
        Json entry = logEntry(QStringLiteral("Taken back from ") +
                                  (name.isEmpty() ? QStringLiteral("the driver") : name),
                              by, "manager");
        co_await tx.addLog(table, id, std::move(entry), &hold);
    }
    // Read again through the transaction, so the answer shows the writes made above.
    const Json after = co_await bound->find(id);
    co_return co_await bound->toJson(after, true);
}

// The conditional take and its log entry, stored together.
QCoro::Task<bool> takeWrites(Deliveries* bound, qint64 id, DriverRef ref, QString whoName, qint64 next,
                             const LockHold* held) {
    AppData& tx = bound->data();
    const DeliveryShape shape = bound->requireShape();
    const QString table = shape.tableId();
    Json taken = Json::object();
    taken["user"] = platform::toStdString(ref.id);
    taken["name"] = platform::toStdString(ref.name);
    taken["at"] = utcMillisText(tx.clock().nowMs());
    taken["by"] = platform::toStdString(ref.id);
    // The number is provisional and unpinned: it puts the order last until the replan in take
    // finds its place.
    Json parts = stopPart(next, false);
    parts["_driver"] = std::move(taken);
    // Tested against the stored order, not the copy that take read earlier, because another driver
    // or a status change may have come in between. The shape is captured by value, so the test
    // does not depend on this function's locals.
    std::function<bool(const Json&)> stillFree = [shape](const Json& stored) {
        return !driverUserOf(stored) &&
               !Deliveries::_finished().match(shape.textOf(shape.status, stored)).hasMatch();
    };
    const bool made = co_await tx.patchIf(table, id, std::move(stillFree), std::move(parts), held);
    // A take that lost the race leaves no log entry.
    if (made) {
        Json entry = logEntry(QStringLiteral("Taken by ") + ref.name, whoName, "driver");
        co_await tx.addLog(table, id, std::move(entry), held);
    }
    co_return made;
}

} // namespace

QCoro::Task<Json> Deliveries::assign(qint64 id, std::optional<QString> driver, QString by,
                                     const LockHold* held) {
    // Checks and writes in one step of the app's lock, stored together or not at all.
    auto change = [this, id, driver, by](const LockHold& hold) -> QCoro::Task<Json> {
        auto writes = [this, id, driver, by, hold](AppData& tx) -> QCoro::Task<Json> {
            // All reads and writes must go through this object. The outer one still points at the
            // AppData outside the transaction and only lends its folder and services.
            Deliveries bound(tx, _filesDir, _services);
            co_return co_await assignWithin(&bound, id, driver, by, hold);
        };
        co_return co_await _data.inTransaction(std::move(writes));
    };
    co_return co_await _data.locked(std::move(change), held);
}

QCoro::Task<Json> Deliveries::take(qint64 id, DriverWho who, const LockHold* held) {
    const Json order = co_await find(id);
    const std::optional<QString> current = driverUserOf(order);
    // Comes before the checks on rights and status, so a driver who repeats the request gets the
    // record again instead of an error, even where only the manager gives out deliveries.
    if (whoMatches(who, current))
        co_return co_await driverView(id);
    if (!driversMayTake())
        throw DeliveryError(QStringLiteral("The manager gives out the deliveries here."),
                            QStringLiteral("not_yours"));
    if (current)
        throw DeliveryError(QStringLiteral("Someone else has that delivery."), QStringLiteral("not_yours"));
    if (!isOpen(order))
        throw DeliveryError(QStringLiteral("That delivery is finished."), QStringLiteral("finished"));

    const DriverRef ref = co_await driverRefOf(who);
    const std::vector<Json> run = co_await driverOpen(ref.id);
    qint64 highest = 0;
    // Stops without a number count as 0. A run numbered 1, 2, 5 gives the new order 6, and an
    // empty run gives it 1.
    for (const Json& stop : run)
        highest = std::max(highest, stopNumberOf(stop).value_or(0));

    // Two drivers may get this far for one delivery: the stored order decides, inside the transaction.
    const std::optional<LockHold> outer = held ? std::optional<LockHold>(*held) : std::nullopt;
    const QString whoName = who.name;
    auto writes = [this, id, ref, whoName, highest, outer](AppData& tx) -> QCoro::Task<bool> {
        Deliveries bound(tx, _filesDir, _services);
        co_return co_await takeWrites(&bound, id, ref, whoName, highest + 1, outer ? &*outer : nullptr);
    };
    const bool made = co_await _data.inTransaction(std::move(writes));
    if (made) {
        // The take is already written at this point; this step only moves the new stop from the
        // end of the run to its planned place, keeping pins.
        co_await replan(ref.id, true, held);
        co_return co_await driverView(id);
    }
    // The conditional write was refused. If the same driver won through a parallel request, that
    // still counts as success; otherwise the order is reported as taken.
    const Json again = co_await find(id);
    if (whoMatches(who, driverUserOf(again)))
        co_return co_await driverView(id);
    throw DeliveryError(QStringLiteral("That delivery is already taken."), QStringLiteral("taken"));
}

// Makes sure the driver holds an open delivery, taking it if it is free. Unlike take, it refuses a
// finished order even to its own driver, because the status is checked before the early return. A
// race for a free order is settled inside take.
QCoro::Task<void> Deliveries::claim(qint64 id, DriverWho who, const LockHold* held) {
    const Json order = co_await find(id);
    const std::optional<QString> current = driverUserOf(order);
    if (current && !whoMatches(who, current))
        throw DeliveryError::notYours();
    if (!isOpen(order))
        throw DeliveryError::cancelledOrFinished();
    if (current)
        co_return;
    if (!driversMayTake())
        throw DeliveryError::notYours();
    co_await take(id, std::move(who), held);
}

QCoro::Task<Json> Deliveries::reorder(QString driver, QList<qint64> ids) {
    auto change = [this, driver, ids](const LockHold& hold) -> QCoro::Task<Json> {
        auto writes = [this, driver, ids, hold](AppData& tx) -> QCoro::Task<Json> {
            Deliveries bound(tx, _filesDir, _services);
            co_return co_await reorderWithin(&bound, driver, ids, hold);
        };
        co_return co_await _data.inTransaction(std::move(writes));
    };
    co_return co_await _data.locked(std::move(change));
}

// More than a read: it plans the run afresh and stores the new numbers, and passing false drops
// every pin that reorder had set.
QCoro::Task<Json> Deliveries::driverRun(QString driver) {
    co_await replan(driver, false);
    std::vector<Json> run = co_await driverOpen(driver);
    co_return co_await listJson(std::move(run), true);
}

// Callers already inside the app's lock pass their hold, as assignWithin does; others leave it
// null and the lock is taken here.
QCoro::Task<void> Deliveries::replan(QString driver, bool pins, const LockHold* held) {
    // All stop numbers of the run change together or not at all.
    auto change = [this, driver, pins](const LockHold& hold) -> QCoro::Task<void> {
        auto writes = [this, driver, pins, hold](AppData& tx) -> QCoro::Task<void> {
            Deliveries bound(tx, _filesDir, _services);
            co_await replanWithin(&bound, driver, pins, hold);
        };
        co_await _data.inTransaction(std::move(writes));
    };
    co_await _data.locked(std::move(change), held);
}

// With no driver given the caller acts as the manager, and the ownership check is skipped. Stop
// numbers stay as they are; the new position counts at the next replan.
QCoro::Task<Json> Deliveries::locate(qint64 id, double lat, double lng, std::optional<DriverWho> who) {
    if (!GeoHit::isValidPoint(lat, lng))
        throw DeliveryError(QStringLiteral("That isn’t a place on the map."));
    const Json order = co_await find(id);
    if (who && !whoMatches(*who, driverUserOf(order)))
        throw DeliveryError::notYours();
    // The address text is kept beside the point, recording which address the manual position was
    // set for.
    const GeoHit hit{.lat = lat, .lng = lng, .src = QStringLiteral("manual"), .q = addressQuery(order)};
    Json parts = Json::object();
    parts["_geo"] = hit.toJson();
    co_await _data.patch(requireShape().tableId(), id, std::move(parts));
    co_await keepAddress(order, hit, true);
    if (who)
        co_return co_await driverView(id);
    const Json after = co_await find(id);
    co_return co_await toJson(after, true);
}

QCoro::Task<std::vector<DriverRef>> Deliveries::driverList() {
    co_return co_await drivers();
}

QString Deliveries::label(const Json& order) const {
    const std::optional<qint64> number = orderNumberOf(order);
    QStringList parts;
    // Uses currentShape() because a label must not fail: without a shape the name and postcode are
    // left out.
    if (const std::optional<DeliveryShape> shape = currentShape()) {
        for (const QString& part :
             {shape->textOf(shape->name, order).trimmed(), shape->textOf(shape->postcode, order).trimmed()}) {
            if (!part.isEmpty())
                parts << part;
        }
    }
    // With number 12, name "Ada" and postcode "AB1" the label is "#12 Ada, AB1". With both texts
    // blank it is "Order #12", and without a number either, "Delivery #" and the record id.
    if (parts.isEmpty())
        return number ? QStringLiteral("Order #%1").arg(*number)
                      : QStringLiteral("Delivery #%1").arg(deliveryOrderId(order));
    const QString joined = parts.join(QStringLiteral(", "));
    // The joined text is appended after arg() has run, so a "%1" inside a customer's name stays as
    // typed.
    return number ? QStringLiteral("#%1 ").arg(*number) + joined : joined;
}

} // namespace harlune
