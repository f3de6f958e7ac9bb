// Orders kept from the receipts drivers scan for other ordering platforms, and the business's switch that
// keeps them: every member reads both, the owner and admins flip the switch and correct an order's
// platform. The orders list holds the latest 100 (newest first) with per-platform totals over all of them,
// both narrowed by "?platform=". The orders themselves come from the control route
// "/_standin/driver-receipt-orders". Kept in the state file, in tables of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "tools/standins/cloud/control/standin_gate.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QStringList>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Keeps scanned receipt orders and an on/off setting per business in two SQLite tables, and
// answers the app's reads and corrections from them. Each handler finds the caller's business
// first, then makes sure the tables exist before its first query, so a fresh state file works
// whichever route comes first. Orders enter solely through the control handler; the app's routes
// can list them or change their platform. Platform names pass one shared check on the way in and
// on correction, so the totals group under a fixed set of names. The seq column carries the order
// of arrival and decides which orders are newest.
constexpr int kLatestReceiptOrders = 100;

// The accepted names, matched exactly, case included. The refusal text in requiredPlatform spells
// them out again, so a name added here has to be added there too.
const QStringList& receiptPlatforms() {
    static const QStringList platforms{QStringLiteral("Just Eat"), QStringLiteral("Deliveroo"),
                                       QStringLiteral("Uber Eats"), QStringLiteral("Other")};
    return platforms;
}

// Cheap to repeat, since existing tables are left alone; for the same reason a column changed here
// does not reach a state file that already has the table. UNIQUE (business, id) lets two
// businesses use the same order id and is what makes INSERT OR REPLACE replace an order instead of
// adding a second one.
void ensureReceiptTables(CloudState& state) {
    state.file().script(
        "CREATE TABLE IF NOT EXISTS driver_receipt_settings (business TEXT PRIMARY KEY, enabled INTEGER NOT "
        "NULL);\n"
        "CREATE TABLE IF NOT EXISTS driver_receipt_orders (seq INTEGER PRIMARY KEY AUTOINCREMENT, business "
        "TEXT NOT NULL, id TEXT NOT NULL, platform TEXT NOT NULL, platform_ref TEXT NOT NULL, total_pence "
        "INTEGER NOT NULL, UNIQUE (business, id));");
}

Json receiptSetting(CloudState& state, const QString& business) {
    ensureReceiptTables(state);
    const std::optional<QVariantList> row =
        state.file().row("SELECT enabled FROM driver_receipt_settings WHERE business = ?", {business});
    // A business that never saved the switch has no row and reads as off.
    return Json{{"enabled", row && row->at(0).toLongLong() != 0}};
}

Response readReceiptSetting(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(receiptSetting(state, member.business().id));
}

// Answers by reading the setting back, so the reply has the same form as the GET and shows what
// was stored.
Response saveReceiptSetting(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const Json body = bodyObject(request);
    // The presence check comes first because [] on a const Json must not be asked for a key that
    // is absent. Numbers and text such as 1 or "true" are refused.
    if (!body.contains("enabled") || !body["enabled"].is_boolean())
        throw badRequest(QStringLiteral("\"enabled\" must be true or false."), "enabled");
    ensureReceiptTables(state);
    state.file().run("INSERT OR REPLACE INTO driver_receipt_settings (business, enabled) VALUES (?, ?)",
                     {member.business().id, body["enabled"].get<bool>() ? 1 : 0});
    return Response::json(receiptSetting(state, member.business().id));
}

Response readReceiptOrders(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    ensureReceiptTables(state);
    const QString platform = request.queryValue(QStringLiteral("platform"));
    // Presence of the parameter decides, not its text: "?platform=" with nothing after it filters
    // on an empty name and gives two empty lists, as does a name outside the accepted ones,
    // without an error.
    const bool filtered = request.query().hasQueryItem(QStringLiteral("platform"));
    const QString& business = member.business().id;
    Json reports = Json::array();
    // These totals have no LIMIT, so they can count more than the list below shows: with 130
    // orders the counts add up to 130 while the list has 100. A platform without orders gets no
    // entry, since GROUP BY makes no group for it.
    const QList<QVariantList> totals =
        filtered
            ? state.file().rows("SELECT platform, COUNT(*), SUM(total_pence) FROM driver_receipt_orders "
                                "WHERE business = ? AND platform = ? GROUP BY platform ORDER BY platform",
                                {business, platform})
            : state.file().rows("SELECT platform, COUNT(*), SUM(total_pence) FROM driver_receipt_orders "
                                "WHERE business = ? GROUP BY platform ORDER BY platform",
                                {business});
    for (const QVariantList& total : totals)
        reports.push_back(Json{{"platform", platform::toStdString(total[0].toString())},
                               {"orders", total[1].toLongLong()},
                               {"total_pence", total[2].toLongLong()}});
    // Sorted by seq and not by id, because ids may be free text from the control route.
    const QList<QVariantList> rows =
        filtered
            ? state.file().rows("SELECT id, platform, platform_ref, total_pence FROM driver_receipt_orders "
                                "WHERE business = ? AND platform = ? ORDER BY seq DESC LIMIT ?",
                                {business, platform, kLatestReceiptOrders})
            : state.file().rows("SELECT id, platform, platform_ref, total_pence FROM driver_receipt_orders "
                                "WHERE business = ? ORDER BY seq DESC LIMIT ?",
                                {business, kLatestReceiptOrders});
    Json orders = Json::array();
    for (const QVariantList& row : rows)
        orders.push_back(
            Json{{"id", platform::toStdString(row[0].toString())},
                 {"source_label", platform::toStdString(QStringLiteral("From ") + row[1].toString())},
                 {"platform_ref", platform::toStdString(row[2].toString())},
                 {"total_pence", row[3].toLongLong()}});
    return Response::json(Json{{"reports", std::move(reports)}, {"orders", std::move(orders)}});
}

// Shared by the correction and the control route, which keeps any other name out of the platform
// column.
QString requiredPlatform(const Json& body) {
    const QString platform = requiredText(body, "platform");
    if (!receiptPlatforms().contains(platform))
        throw badRequest(QStringLiteral("\"platform\" must be Just Eat, Deliveroo, Uber Eats or Other."),
                         "platform");
    return platform;
}

Response correctReceiptOrder(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const QString platform = requiredPlatform(bodyObject(request));
    ensureReceiptTables(state);
    const QString id = request.param(QStringLiteral("id"));
    // The business in the WHERE clause keeps a member from changing another business's order; such
    // an id gets the same 404 as an unknown one. SQLite counts a matched row even if its value
    // stays the same, so repeating a correction still succeeds. The seq is untouched, so the order
    // keeps its place in the list.
    const qint64 changed =
        state.file().run("UPDATE driver_receipt_orders SET platform = ? WHERE business = ? AND id = ?",
                         {platform, member.business().id, id});
    if (changed == 0)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No such receipt order."));
    return Response::json(
        Json{{"id", platform::toStdString(id)}, {"platform", platform::toStdString(platform)}});
}

// POST "/_standin/driver-receipt-orders" {"business", "clear"? (true: the business's orders go first),
// "orders": [{"id"?, "platform", "platform_ref"?, "total_pence"?}]}: kept in the order given (the last is
// the newest); answers {"count"}, the business's orders now.
Response controlReceiptOrders(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    ensureReceiptTables(state);
    // Just the JSON value true clears; 1 or "true" leaves the orders in place. Clearing runs
    // before the inserts, so one request can swap the whole set.
    if (body.value("clear", Json()) == Json(true))
        state.file().run("DELETE FROM driver_receipt_orders WHERE business = ?", {business.id});
    // Without "orders" the list is empty, so a request can clear or merely ask for the count.
    const Json orders = body.value("orders", Json::array());
    if (!orders.is_array())
        throw badRequest(QStringLiteral("\"orders\" must be a list."), "orders");
    for (const Json& order : orders) {
        if (!order.is_object())
            throw badRequest(QStringLiteral("Each order must be an object."), "orders");
        // The next number is taken over the orders of all businesses and serves only to make up an
        // id: with 7 as the largest seq, an order sent without an id becomes "dro_8". COALESCE
        // gives 1 on an empty table, and the aggregate always yields a row, which is why the
        // result is read without a check.
        const qint64 next = state.file()
                                .row("SELECT COALESCE(MAX(seq), 0) + 1 FROM driver_receipt_orders")
                                ->at(0)
                                .toLongLong();
        const QString id = optionalText(order, "id").value_or(QStringLiteral("dro_%1").arg(next));
        // A missing, fractional or text amount counts as 0: 1250 is kept as 1250, while 12.5 and
        // "1250" become 0.
        const qint64 total =
            order.value("total_pence", Json(0)).is_number_integer() ? order["total_pence"].get<qint64>() : 0;
        // An id the business already has is replaced, and the replacement gets a new seq, so it
        // moves to the top of the list as the newest order.
        state.file().run(
            "INSERT OR REPLACE INTO driver_receipt_orders (business, id, platform, platform_ref, "
            "total_pence) VALUES (?, ?, ?, ?, ?)",
            {business.id, id, requiredPlatform(order),
             optionalText(order, "platform_ref").value_or(QString()), total});
    }
    const qint64 count =
        state.file()
            .row("SELECT COUNT(*) FROM driver_receipt_orders WHERE business = ?", {business.id})
            ->at(0)
            .toLongLong();
    return Response::json(Json{{"count", count}});
}

// The request is taken by value so that the coroutine owns it; the lambda refers to that copy and
// runs before the coroutine ends.
QCoro::Task<Response> controlReceiptOrdersRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlReceiptOrders(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

// The paths carry the business as {tenant}; membership and role are checked inside the handlers,
// so a handler added here has to make those checks itself.
void addFigureRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/driver-receipt-settings", readReceiptSetting);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/driver-receipt-settings", saveReceiptSetting);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/driver-receipt-orders", readReceiptOrders);
    addStateRoute(routes, state, "PATCH", "/api/t/{tenant}/driver-receipt-orders/{id}", correctReceiptOrder);
}

void addFigureControlRoute(platform::http::Router& router, CloudState& state) {
    // The handler keeps this pointer after the function returns, so the state must outlive the
    // router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/driver-receipt-orders"),
                [s](Request request) { return controlReceiptOrdersRoute(s, std::move(request)); });
}

} // namespace cloud_standin
