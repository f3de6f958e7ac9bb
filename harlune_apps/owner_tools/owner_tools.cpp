/*
 * Pairs each tool name with a test on the app, a descriptor builder and an executor in one static
 * table. Listing and running both go through that table, so a tool the app does not offer cannot
 * be run by sending its name. A call passes from run to callOf, which separates the hidden
 * arguments from the visible ones, and then to hand, which awaits the executor and rewords
 * delivery refusals. The rest are texts and schema pieces that the executors and descriptors
 * share, so that the yes question, the log line and the site name read alike across tools.
 */
#include "harlune_apps/owner_tools/owner_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/owner_tools/insight_tools.h"
#include "harlune_apps/owner_tools/menu_tools.h"
#include "harlune_apps/owner_tools/order_tools.h"
#include "harlune_apps/owner_tools/photo_tools.h"
#include "harlune_apps/owner_tools/request_tools.h"
#include "harlune_apps/owner_tools/team_tools.h"
#include "harlune_apps/owner_tools/website_tools.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_core/data/db.h"
#include "platform/json/json_fields.h"

#include <functional>
#include <utility>

namespace harlune {

namespace {

// One catalogue row: whether the app offers the tool, its descriptor and its executor.
struct OwnerCatalogueRow {
    // Compared with the requested name in run. The descriptor sets the tool's name separately, so
    // the two spellings must stay equal or the model is shown a name that run cannot find.
    const char* name;
    // Asked again at each listing and each run, so a change of layout or hooks takes effect
    // without rebuilding the table.
    std::function<bool(AppServer&)> offered;
    AppTool (*descriptor)(AppServer&);
    // A plain function pointer, so a row carries no state of its own; the server comes in with the
    // call.
    OwnerExecutor executor;
};

bool ownerAlways(AppServer&) {
    return true;
}

bool ownerHasMenu(AppServer& server) {
    return MarketCatalog::menuTable(server.data.spec()) != nullptr;
}

bool ownerHasOrders(AppServer& server) {
    return StaffAccess(server.data.spec()).ordersTable() != nullptr;
}

// Needs both an orders table and at least one printer on the site; the orders test comes first and
// spares the printer lookup when it fails.
bool ownerPrints(AppServer& server) {
    return ownerHasOrders(server) && !PrintQueue::printersOf(server.data.spec().site).empty();
}

bool ownerDelivers(AppServer& server) {
    return DeliveryShape::of(server.data.spec()).has_value();
}

bool ownerDecides(AppServer& server) {
    return static_cast<bool>(server.hooks.decideOrder);
}

// Reading alone is not enough: the receipt becomes an order through the delivery shape, so an app
// without one is not offered the tool.
bool ownerReadsReceipts(AppServer& server) {
    return static_cast<bool>(server.hooks.readReceipt) && ownerDelivers(server);
}

// Uses the same test as the list of tables in import_from_photo, so that tool's "table" property
// has at least one value to choose from whenever it is offered.
bool ownerHasListTable(AppServer& server) {
    for (const TableSpec& table : server.data.spec().tables)
        if (!table.single)
            return true;
    return false;
}

bool ownerReports(AppServer& server) {
    const StaffAccess access(server.data.spec());
    return access.ordersTable() != nullptr || access.bookingsTable() != nullptr;
}

bool ownerWrites(AppServer& server) {
    return static_cast<bool>(server.hooks.appAsk);
}

// Built on first use and then shared by every app. The row order is the order in which the model
// sees the tools. The three menu rows share one executor, which can tell them apart by the name in
// the call.
const std::vector<OwnerCatalogueRow>& ownerCatalogue() {
    static const std::vector<OwnerCatalogueRow> rows = {
        {"team_list", ownerAlways, &TeamTools::teamListTool, &TeamTools::teamList},
        {"team_invite", ownerAlways, &TeamTools::teamInviteTool, &TeamTools::teamInvite},
        {"team_set_section", ownerAlways, &TeamTools::teamSetSectionTool, &TeamTools::teamSetSection},
        {"team_remove", ownerAlways, &TeamTools::teamRemoveTool, &TeamTools::teamRemove},
        {"website_settings", ownerAlways, &WebsiteTools::websiteSettingsTool, &WebsiteTools::websiteSettings},
        {"website_change", ownerAlways, &WebsiteTools::websiteChangeTool, &WebsiteTools::websiteChange},
        {"website_look", ownerAlways, &WebsiteTools::websiteLookTool, &WebsiteTools::websiteLook},
        {"website_publish", ownerAlways, &WebsiteTools::websitePublishTool, &WebsiteTools::websitePublish},
        {"website_update", ownerAlways, &WebsiteTools::websiteUpdateTool, &WebsiteTools::websiteUpdate},
        {"menu_needs_fixing", ownerHasMenu, &MenuTools::needsFixingTool, &OwnerTools::runMenuTool},
        {"menu_set_dietary", ownerHasMenu, &MenuTools::setDietaryTool, &OwnerTools::runMenuTool},
        {"menu_set_available", ownerHasMenu, &MenuTools::setAvailableTool, &OwnerTools::runMenuTool},
        {"orders_find", ownerHasOrders, &OrderTools::ordersFindTool, &OrderTools::ordersFind},
        {"orders_print", ownerPrints, &OrderTools::ordersPrintTool, &OrderTools::ordersPrint},
        {"deliveries_board", ownerDelivers, &RequestTools::deliveriesBoardTool,
         &RequestTools::deliveriesBoard},
        {"deliveries_assign", ownerDelivers, &RequestTools::deliveriesAssignTool,
         &RequestTools::deliveriesAssign},
        {"deliveries_best_order", ownerDelivers, &RequestTools::deliveriesBestOrderTool,
         &RequestTools::deliveriesBestOrder},
        {"requests_waiting", ownerDecides, &RequestTools::requestsWaitingTool,
         &RequestTools::requestsWaiting},
        {"requests_decide", ownerDecides, &RequestTools::requestsDecideTool, &RequestTools::requestsDecide},
        {"receipt_from_photo", ownerReadsReceipts, &PhotoTools::receiptFromPhotoTool,
         &PhotoTools::receiptFromPhoto},
        {"import_from_photo", ownerHasListTable, &PhotoTools::importFromPhotoTool,
         &PhotoTools::importFromPhoto},
        {"report", ownerReports, &InsightTools::reportTool, &InsightTools::report},
        {"sales_insights", ownerHasOrders, &InsightTools::salesInsightsTool, &InsightTools::salesInsights},
        {"marketing_write", ownerWrites, &InsightTools::marketingWriteTool, &InsightTools::marketingWrite},
        {"money_info", ownerAlways, &InsightTools::moneyInfoTool, &InsightTools::moneyInfo},
        {"delete_records", ownerAlways, &OrderTools::deleteRecordsTool, &OrderTools::deleteRecords},
    };
    return rows;
}

} // namespace

// Descriptors are made anew each time because their texts embed the site name, and some list the
// app's current tables.
std::vector<AppTool> OwnerTools::tools(AppServer& server) {
    std::vector<AppTool> list;
    for (const OwnerCatalogueRow& row : ownerCatalogue())
        if (row.offered(server))
            list.push_back(row.descriptor(server));
    return list;
}

// The name and arguments are taken by value so that they live in the coroutine across its waits;
// the server is a reference and must outlive the call.
QCoro::Task<QString> OwnerTools::run(AppServer& server, QString name, Json arguments) {
    const OwnerCatalogueRow* found = nullptr;
    // The name is compared first, so the offer test runs just for the matching row. A name that is
    // unknown and a tool that is not offered both leave found null and get the same refusal.
    for (const OwnerCatalogueRow& row : ownerCatalogue())
        if (name == QLatin1String(row.name) && row.offered(server))
            found = &row;
    if (!found)
        throw AppDataError(QStringLiteral("That isn’t available for ") + siteName(server) + u'.');
    if (!found->executor)
        throw AppDataError(QStringLiteral("Unknown tool ") + name + u'.');

    const OwnerExecutor executor = found->executor;
    OwnerCall call = callOf(server, std::move(name), std::move(arguments));
    co_return co_await hand(executor, std::move(call));
}

OwnerCall OwnerTools::callOf(AppServer& server, QString name, Json arguments) {
    OwnerCall call{server, std::move(name)};
    // This and picture are references into arguments, so both must be read before arguments is
    // moved from below.
    const Json& by = platform::fields::member(arguments, "_by");
    if (by.is_string())
        call.by = platform::fields::trimmed(platform::toQString(by.get<std::string>()));
    const Json& picture = platform::fields::member(arguments, "_picture");
    // An empty picture text counts as no picture, so executors need to test the optional alone.
    if (picture.is_string() && !picture.get<std::string>().empty())
        call.picture = platform::toQString(picture.get<std::string>());
    // Arguments that are not an object leave args as the empty object it starts as. For example
    // {"_by": "x", "confirm": true} gives by "x", args {"confirm": true} and confirm true;
    // "confirm" itself stays in args.
    if (arguments.is_object()) {
        call.args = std::move(arguments);
        call.args.erase("_by");
        call.args.erase("_picture");
    }
    const auto confirm = call.args.find("confirm");
    call.confirm = confirm != call.args.end() && confirm->is_boolean() && confirm->get<bool>();
    return call;
}

QCoro::Task<QString> OwnerTools::hand(OwnerExecutor executor, OwnerCall call) {
    try {
        // Awaited inside the try: returning the executor's task unawaited would let a refusal
        // raised after a wait slip past the catch. Exceptions of other types pass through
        // unchanged.
        co_return co_await executor(std::move(call));
    } catch (const DeliveryError& failure) {
        throw AppDataError(failure.message());
    }
}

QString OwnerTools::siteName(const AppServer& server) {
    return QString::fromStdString(server.data.spec().name);
}

QString OwnerTools::askFirst(const QString& action) {
    return QStringLiteral("NOT DONE YET: this needs the owner’s yes. Ask them: \"Shall I ") + action +
           QStringLiteral(
               "?\" Only when they say yes, call this tool again with the same details and confirm: true.");
}

// The action is written in the past tense without the site, such as "accepted Orders #12". Callers
// log after the change has gone through, so a refused change leaves no such line.
QCoro::Task<void> OwnerTools::audit(AppServer& server, QString action) {
    server.data.db().audit(QStringLiteral("The owner’s assistant"),
                           action + QStringLiteral(" in ") + siteName(server));
    co_return;
}

// Chosen by the tool's name, so renaming team_invite in the catalogue means renaming it here too.
QString OwnerTools::forObservers(const QString& name, const QString& answer) {
    if (name == u"team_invite")
        return TeamTools::withoutPassword(answer);
    return answer;
}

// This text merely instructs the model; it is the executors that test call.confirm before they
// write.
Json OwnerTools::confirmProperty(bool exactValues) {
    Json property = Json::object();
    property["type"] = "boolean";
    property["description"] = exactValues ? "true only after the owner said yes to these exact values"
                                          : "true only after the owner said yes to doing it";
    return property;
}

Json OwnerTools::personProperty() {
    Json property = Json::object();
    property["type"] = "string";
    property["description"] = "Who: their name, email (or id from team_list)";
    return property;
}

} // namespace harlune
