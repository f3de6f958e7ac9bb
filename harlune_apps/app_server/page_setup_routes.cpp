/*
 * Builds the description a page starts from, and serves the orders board to a screen that sends
 * the right code. pageSetup() takes the answer of pageSpec() and adds keys according to the caller
 * and what the spec holds; a switch such as "offers" is added only when it is on. What a staff
 * section may do comes from StaffAccess, asked by role. screenBoard() passes the lock and then the
 * code before it reads the board.
 */
#include "harlune_apps/app_server/page_setup_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/staff_role.h"
#include "harlune_apps/site_services/screen/screen_board.h"

#include <string>
#include <utility>

namespace harlune {

namespace {

// The label of a staff section, or the id itself when no section has it.
std::string pageSetupLabelOf(const QString& id) {
    const std::string text = id.toStdString();
    if (const auto role = StaffRole::byId(text))
        return std::string(role->label);
    return text;
}

// Describes one section's rights. "orders" and "bookings" are left out when the app has no such
// table, while "tables", "statuses" and "adds" are present even when empty.
Json pageSetupSection(const AppSpec& spec, const ApiCaller& caller, const QString& section) {
    const StaffAccess access(spec);
    const std::string role = section.toStdString();
    const TableSpec* orders = access.ordersTable();
    const TableSpec* bookings = access.bookingsTable();

    Json object = Json::object();
    object["role"] = role;
    if (orders)
        object["orders"] = orders->id;
    if (bookings)
        object["bookings"] = bookings->id;
    Json tables = Json::array();
    for (const std::string& id : access.tablesFor(role))
        tables.push_back(id);
    object["tables"] = std::move(tables);

    Json statuses = Json::object();
    Json adds = Json::array();
    // Either pointer may be null, since an app can lack orders, bookings or both.
    for (const TableSpec* table : {orders, bookings}) {
        if (!table)
            continue;
        const auto choices = access.statusesFor(role, table->id);
        // When statusesFor() gives nothing, null is written, which a reader can tell from [], a
        // list with no choices in it.
        if (choices) {
            Json list = Json::array();
            for (const std::string& choice : *choices)
                list.push_back(choice);
            statuses[table->id] = std::move(list);
        } else {
            statuses[table->id] = nullptr;
        }
        if (access.mayAdd(role, table->id))
            adds.push_back(table->id);
    }
    object["statuses"] = std::move(statuses);
    object["adds"] = std::move(adds);

    // Choices are given from two sections up; with a single one there is nothing to switch to.
    if (caller.member && caller.member->sections.size() >= 2) {
        Json choices = Json::array();
        for (const QString& id : caller.member->sections)
            choices.push_back(Json{{"id", id.toStdString()}, {"label", pageSetupLabelOf(id)}});
        object["choices"] = std::move(choices);
    }
    return object;
}

} // namespace

PageSetupRoutes::PageSetupRoutes(ScreenBoard& board, SecretSource customerSecret)
    : _board(board)
    , _customerSecret(std::move(customerSecret)) {}

QCoro::Task<bool> PageSetupRoutes::routes(ApiRequest call) {
    if (call.path == QStringLiteral("_spec")) {
        Json answer = co_await pageSetup(call.caller, *call.data);
        sendJson(call.reply, 200, answer);
        co_return true;
    }
    if (call.path == QStringLiteral("_screen/board")) {
        co_await screenBoard(std::move(call));
        co_return true;
    }
    co_return false;
}

QCoro::Task<Json> PageSetupRoutes::pageSetup(ApiCaller caller, AppData& data) {
    const AppSpec& spec = data.spec();
    const bool manager = caller.manager;
    // The first argument is true for a manager and for a caller with a section, and false for
    // everyone else.
    Json answer = pageSpec(manager || caller.section.has_value(), spec);

    answer["manager"] = manager;
    // The screen code goes to managers only, because whoever sends it to "_screen/board" can read
    // the board.
    if (manager) {
        const QString code = co_await _board.code().current();
        answer["screen"] = Json{{"code", code.toStdString()}};
        answer["languages"] = Json{{"en", "English"}, {"fa", "فارسی (Persian)"}, {"ar", "العربية (Arabic)"}};
    }

    answer["accounts"] = false;
    // An unset source counts as an empty secret, and customersOn() decides from the spec and that
    // text.
    if (customersOn(spec, _customerSecret ? _customerSecret() : QString()))
        answer["customers"] = true;
    if (StaffAccess(spec).ordersTable())
        answer["offers"] = true;
    // Card payments are never set up in this system, so "pay" is never added.

    if (caller.member) {
        const StaffMember& member = *caller.member;
        // The section being worked in may differ from the member's own role. With role "counter"
        // and section "kitchen", "role" stays "counter" while "section" gets the label of
        // "kitchen". An id that is no known role falls back to the member's role id.
        const QString acting = caller.section.value_or(member.role);
        const auto role = StaffRole::byId(acting.toStdString());
        answer["me"] = Json{{"name", member.name.toStdString()},
                            {"role", member.role.toStdString()},
                            {"section", role ? std::string(role->label) : member.role.toStdString()}};
    }

    const bool deliveries = DeliveryShape::of(spec).has_value();
    if (manager && deliveries)
        answer["deliveries"] = true;
    if (caller.receipts && deliveries)
        answer["receipts"] = true;
    const bool kitchenOrCounter = caller.section && (*caller.section == QStringLiteral("kitchen") ||
                                                     *caller.section == QStringLiteral("counter"));
    // Needs a menu table in the spec as well as the right caller: a manager, or someone working in
    // exactly "kitchen" or "counter".
    if (MarketCatalog::menuTable(spec) && (manager || kitchenOrCounter))
        answer["availability"] = true;

    // Depends on the section alone, so a caller with a section but no member still gets this part,
    // just without "choices".
    if (caller.section)
        answer["section"] = pageSetupSection(spec, caller, *caller.section);
    co_return answer;
}

QCoro::Task<void> PageSetupRoutes::screenBoard(ApiRequest call) {
    const QString client = RequestGuards::clientOf(call.request);
    // Asked before the code is compared, so a locked client is refused even with the right code.
    // check() below is given the same client key.
    if (_board.locked(client)) {
        sendJson(call.reply, 429, Json{{"error", "Too many wrong codes. Try again in 15 minutes."}});
        co_return;
    }
    const QString sent = QString::fromUtf8(call.request.header("x-screen-code"));
    const bool accepted = co_await _board.check(client, sent);
    if (!accepted) {
        sendJson(call.reply, 401, Json{{"error", "That isn’t this screen’s code."}});
        co_return;
    }
    Json board = co_await _board.board();
    sendJson(call.reply, 200, board);
}

} // namespace harlune
