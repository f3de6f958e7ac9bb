// The deliveries front of the remote link over the hosted engine's ordering app: the board and older
// deliveries, giving a delivery to a driver (or taking it back), a driver's run order and its plan, a
// corrected drop-off point, finishing a delivery without a driver, what the engine kept of a delivery's
// hand-over, and drivers added for tests. Settings, the platform report, hand-over records and receipts
// are in deliveries_settings_methods.cpp.

#include "tools/standins/cloud/rpc/deliveries_rows.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QRandomGenerator>

#include <cmath>
#include <memory>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace deliveries_rows {

namespace fields = platform::fields;

namespace {

// A run longer than this is no run a client could have drawn.
constexpr std::size_t kLongestRun = 500;
// Older deliveries come a page at a time.
constexpr qint64 kHistoryPage = 50;
// Handed to the engine as the limit on each history call. Pages are cut from what comes back, so
// with pages of 50 a client can walk through ten of them at most.
constexpr qint64 kHistoryReach = 500;
// Compared with QString::size() after trimming, so it counts UTF-16 units: a character outside the
// basic plane, such as an emoji, takes two of the 80. Driver ids and the names of new drivers
// share this limit.
constexpr int kLongestName = 80;

} // namespace

// Works only when the call's model is the engine-backed test model. The cast yields null for any
// other model, and the caller then gets a sentence it can show instead of a null dereference.
harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// Picks the app that the rows work on: the first one, in the manager's order, that has an orders
// table and whose data can be had. An absent, zero or negative wanted id means no preference, so 0
// takes the first that fits while 7 considers app 7 alone. A wanted app that doesn't qualify is
// not replaced by another; the search ends in the error.
std::shared_ptr<harlune::AppData> deliveryData(RpcCall& call, std::optional<qint64> wanted) {
    harlune::AppsManager& apps = appsOf(call);
    for (const harlune::BuiltApp& app : apps.apps()) {
        if (wanted && *wanted > 0 && app.id() != *wanted)
            continue;
        const harlune::AppSpec spec = app.spec();
        if (!harlune::StaffAccess(spec).ordersTable())
            continue;
        // No data for an app isn't an error in itself; the loop goes on to the next candidate.
        if (std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id()))
            return data;
    }
    throw platform::UserError(QStringLiteral("This business doesn’t take orders yet."));
}

// Gives a row the engine's deliveries together with the app data they work on, so that a caller
// has one pointer to hold. The optional "app" parameter chooses the app.
std::shared_ptr<harlune::Deliveries> deliveriesOf(RpcCall& call) {
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    // The app's files folder (receipt photos), without the engine's geocoder: orders are placed from the
    // address book only, so no background lookup outlives the call or the hosted engine.
    struct Held {
        // Declared before deliveries on purpose: members are destroyed in reverse order, so the
        // Deliveries object goes first and the data it was built on outlasts it.
        std::shared_ptr<harlune::AppData> data;
        harlune::Deliveries deliveries;
    };
    const std::optional<QString> files = appsOf(call).filesDir(data->appId());
    auto held = std::make_shared<Held>(Held{data, harlune::Deliveries(*data, files)});
    // The aliasing constructor: the result points at the inner Deliveries but shares ownership of
    // the whole Held. Without it the app data could be released while a row is still waiting on a
    // task.
    return std::shared_ptr<harlune::Deliveries>(held, &held->deliveries);
}

// Takes the id as a number or as its text, so 412 and "412" name the same order. Text that is no
// whole number is refused here, and a value of any other kind is left to namedInt. Whether such an
// order exists is not looked at.
qint64 orderIdOf(const RpcCall& call) {
    const Json& order = named(call, "order");
    if (order.is_string()) {
        if (const std::optional<qint64> id = fields::parseInteger(fields::textForm(order)))
            return *id;
        throw platform::UserError(QStringLiteral("\"order\" must be a whole number."));
    }
    return namedInt(call, "order");
}

// Trims first and measures afterwards, so spaces around an id don't count towards the limit and an
// id of spaces alone is refused as empty.
QString driverIdOf(const RpcCall& call) {
    const QString driver = fields::trimmed(namedString(call, "driver"));
    if (driver.isEmpty() || driver.size() > kLongestName)
        throw platform::UserError(QStringLiteral("\"driver\" must name a driver."));
    return driver;
}

namespace {

// A number the client sent for a place on the map; NaN, infinities and places off the map are refused.
double coordinateOf(const RpcCall& call, const char* key, double limit) {
    // The finite check can't be folded into the range check: every comparison with NaN is false,
    // so NaN would pass "greater than limit". The limit itself is allowed on both sides: with a
    // limit of 90, both 90 and -90 pass and 91 is refused.
    const double value = namedNumber(call, key);
    if (!std::isfinite(value) || std::fabs(value) > limit)
        throw platform::UserError(QStringLiteral("That isn’t a place on the map."));
    return value;
}

} // namespace

QCoro::Task<Json> board(RpcCall& call) {
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    auto reading = deliveries->board();
    Json answer = co_await std::move(reading);
    // The assignment settings come from the app's spec and are added to the engine's answer once
    // it is ready.
    co_return withAssignmentSettings(std::move(answer), deliveries->data().spec());
}

// Pages through finished deliveries with a cursor that is a position in the list, not an order id.
// With 120 finished, no cursor gives positions 0 to 49 and next "50"; "100" gives 100 to 119 and a
// null next. The list is read anew on each call.
QCoro::Task<Json> history(RpcCall& call) {
    qint64 start = 0;
    const Json& before = named(call, "before");
    if (!before.is_null()) {
        const std::optional<qint64> cursor = fields::parseInteger(fields::textForm(before));
        // A negative cursor has to stop here, because positions are later cast to std::size_t,
        // where -1 would become a huge index.
        if (!cursor || *cursor < 0)
            throw platform::UserError(QStringLiteral("\"before\" isn’t a cursor of this list."));
        start = *cursor;
    }
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    const harlune::DeliveryShape shape = deliveries->requireShape();
    auto finding = deliveries->history(std::nullopt, int(kHistoryReach));
    const std::vector<Json> finished = co_await std::move(finding);
    // Loaded once and shared by every record on the page, rather than once for each delivery.
    auto loading = harlune::Deliveries::Lookups::load(deliveries.get());
    const harlune::Deliveries::Lookups look = co_await std::move(loading);
    const qint64 total = qint64(finished.size());
    // A cursor beyond the end is pulled back to it: 200 with 120 finished makes first and end both
    // 120, which gives an empty page with no next rather than an error.
    const qint64 first = std::min(start, total);
    const qint64 end = std::min(first + kHistoryPage, total);
    Json orders = Json::array();
    for (qint64 i = first; i < end; ++i)
        orders.push_back(deliveries->recordOf(shape, finished[std::size_t(i)], true, nullptr, look));
    Json answer{{"orders", std::move(orders)}};
    // Sent as text, the form in which the cursor is parsed when it comes back as "before". It is
    // null exactly when "more" is false.
    answer["next"] = end < total ? Json(QString::number(end).toStdString()) : Json();
    answer["more"] = end < total;
    co_return answer;
}

QCoro::Task<Json> assign(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    const std::optional<QString> driver = optNamedString(call, "driver");
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    // Stays empty when the driver is absent or blank, and that is how the engine is asked to take
    // the delivery back from its driver.
    std::optional<QString> to;
    if (driver && !fields::trimmed(*driver).isEmpty())
        to = fields::trimmed(*driver);
    auto assigning = deliveries->assign(id, to, call.model.ownerName());
    Json answer = co_await std::move(assigning);
    co_return answer;
}

QCoro::Task<Json> reorder(RpcCall& call) {
    const QString driver = driverIdOf(call);
    const Json& orders = namedArray(call, "orders");
    // Checked before any id is read, so an oversized list costs no parsing.
    if (orders.size() > kLongestRun)
        throw platform::UserError(QStringLiteral("A run holds at most 500 deliveries."));
    QList<qint64> ids;
    for (const Json& each : orders) {
        std::optional<qint64> id;
        if (each.is_string())
            id = fields::parseInteger(fields::textForm(each));
        else if (each.is_number_integer())
            id = each.get<qint64>();
        // One bad entry, such as "x" or 12.5, refuses the whole list, so the engine never gets
        // part of a run. Repeated ids are passed on as they came.
        if (!id)
            throw platform::UserError(QStringLiteral("\"orders\" must be a list of order ids."));
        ids.append(*id);
    }
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    auto ordering = deliveries->reorder(driver, std::move(ids));
    Json answer = co_await std::move(ordering);
    co_return answer;
}

QCoro::Task<Json> optimise(RpcCall& call) {
    const QString driver = driverIdOf(call);
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    // The engine plans the run from the business over the drop-offs and answers it in its new order.
    auto planning = deliveries->driverRun(driver);
    Json answer = co_await std::move(planning);
    co_return answer;
}

QCoro::Task<Json> locate(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    // Both coordinates are checked before the app is looked up, so a bad place is refused without
    // touching the engine's data.
    const double lat = coordinateOf(call, "lat", 90);
    const double lng = coordinateOf(call, "lng", 180);
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    auto placing = deliveries->locate(id, lat, lng, std::nullopt);
    Json answer = co_await std::move(placing);
    co_return answer;
}

// Finished by the business itself: the delivered status, the delivered time and a log line, as a driver's
// "delivered" step writes them.
QCoro::Task<Json> complete(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    const harlune::DeliveryShape shape = deliveries->requireShape();
    auto finding = deliveries->find(id);
    const Json order = co_await std::move(finding);
    // Refuses an order whose status counts as finished but not as delivered. One that already
    // reads as delivered passes, and gets a new time and a further log line.
    if (harlune::Deliveries::_finished().match(shape.textOf(shape.status, order)).hasMatch() &&
        !harlune::Deliveries::_delivered().match(shape.textOf(shape.status, order)).hasMatch())
        throw harlune::DeliveryError::cancelledOrFinished();
    harlune::AppData& data = deliveries->data();
    const QString table = shape.tableId();
    const std::optional<QString> word = shape.deliveredWord();
    // The status is written only if the app has both a status field and a word for delivered, and
    // the order doesn't show that word yet. In an app without one, the time and the log line alone
    // mark the delivery.
    if (word && shape.status && shape.textOf(shape.status, order) != *word) {
        Json status = Json::object();
        status[shape.status->id] = platform::toStdString(*word);
        auto updating = data.update(table, id, std::move(status));
        co_await std::move(updating);
    }
    // Starts from a copy of the progress already kept, so that its other entries go back with the
    // new time in the patch. Anything that isn't an object counts as no progress.
    const Json& before = fields::member(order, "_delivery");
    Json progress = before.is_object() ? before : Json::object();
    progress["delivered_at"] = harlune::utcMillisText(data.clock().nowMs());
    Json parts{{"_delivery", std::move(progress)}};
    auto patching = data.patch(table, id, std::move(parts));
    co_await std::move(patching);
    Json entry = Json::object();
    if (word)
        entry["status"] = platform::toStdString(*word);
    else
        entry["note"] = "Delivered";
    // The call is still read after several awaits. The coroutine holds only a reference to it, so
    // whoever runs the row must keep the RpcCall alive until the task ends.
    entry["by"] = platform::toStdString(call.model.ownerName());
    entry["role"] = "manager";
    auto logging = data.addLog(table, id, std::move(entry));
    co_await std::move(logging);
    // Read again because the order fetched at the start predates the writes, and the answer should
    // show what is now stored.
    auto reading = deliveries->find(id);
    const Json after = co_await std::move(reading);
    auto shaping = deliveries->toJson(after, true);
    Json answer = co_await std::move(shaping);
    co_return answer;
}

QCoro::Task<Json> evidence(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    auto finding = deliveries->find(id);
    const Json record = co_await std::move(finding);
    Json answer{{"order", id}};
    for (const char* key : {"status", "picked_at", "delivered_at", "receipt_photos"})
        answer[key] = fields::member(record, key);
    const Json& driver = fields::member(record, "driver");
    // Only the driver's name is passed on, not the whole record; it is null when the order has no
    // driver object.
    answer["driver"] = driver.is_object() ? fields::member(driver, "name") : Json();
    co_return answer;
}

// A site staff member with the driver role, so that the engine's board lists them.
QCoro::Task<Json> addDriver(RpcCall& call) {
    const QString name = fields::trimmed(namedString(call, "name"));
    if (name.isEmpty() || name.size() > kLongestName)
        throw platform::UserError(QStringLiteral("\"name\" must be a name of up to 80 characters."));
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    harlune::StaffStore staff(data->db(), data->appId(), QString(), data->clock());
    // A random address lets the new member be found again below, even when two drivers share a
    // name.
    const QString email =
        QStringLiteral("driver-%1@example.test").arg(QRandomGenerator::system()->generate64(), 0, 16);
    harlune::StaffStore::SaveOptions options;
    options.password =
        QStringLiteral("driver-password-") + QString::number(QRandomGenerator::system()->generate());
    auto saving = staff.save(email, name, QStringLiteral("driver"), std::move(options));
    if (const std::optional<QString> refused = co_await std::move(saving))
        throw platform::UserError(*refused);
    auto listing = staff.all();
    // Saving reports only a refusal, not the new id, so the staff list is read back and searched
    // by address. Member 7 is answered as "site-7", the form that assigning and ordering a run
    // take as the driver.
    const std::vector<harlune::StaffMember> members = co_await std::move(listing);
    for (const harlune::StaffMember& member : members)
        if (member.email == email)
            co_return Json{
                {"id", platform::toStdString(QStringLiteral("site-") + QString::number(member.id))},
                {"name", platform::toStdString(member.name)}};
    throw platform::UserError(QStringLiteral("The driver wasn’t kept."));
}

} // namespace deliveries_rows

// Enters the rows under the names that clients call. A later entry with the same name would
// replace an earlier one. The settings rows are added from here too, so a caller needs this one
// function for both sets.
void addDeliveriesMethods(RpcMethods& methods) {
    methods[QStringLiteral("deliveries.board")] = deliveries_rows::board;
    methods[QStringLiteral("deliveries.history")] = deliveries_rows::history;
    methods[QStringLiteral("deliveries.assign")] = deliveries_rows::assign;
    methods[QStringLiteral("deliveries.reorder")] = deliveries_rows::reorder;
    methods[QStringLiteral("deliveries.optimise")] = deliveries_rows::optimise;
    methods[QStringLiteral("deliveries.locate")] = deliveries_rows::locate;
    methods[QStringLiteral("deliveries.complete")] = deliveries_rows::complete;
    methods[QStringLiteral("deliveries.evidence")] = deliveries_rows::evidence;
    methods[QStringLiteral("standin.addDriver")] = deliveries_rows::addDriver;
    addDeliverySettingsMethods(methods);
}

} // namespace cloud_standin
