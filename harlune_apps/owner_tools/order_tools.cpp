/*
 * Finds, prints and deletes a site's orders for its owner's assistant, and also deletes bookings
 * and calls. The tool builders describe the arguments from the site's spec, and the handlers read
 * them from an OwnerCall. Finding and printing share findOrder, which settles on exactly one order
 * or throws. Deleting takes two rounds: the first answer states a plan and its count, and records
 * go only when a later call brings both confirm and a count. Errors from printing and deletion are
 * rethrown as AppDataError with their message kept.
 */
#include "harlune_apps/owner_tools/order_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/orders/order_source.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/owner_tools/owner_deletions.h"
#include "harlune_apps/owner_tools/owner_tool_values.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <utility>

namespace harlune {

namespace {

namespace fields = platform::fields;

// Stands in as the name of whoever acted when a call carries none; ordersPrint and deleteRecords
// both use it.
const QString& orderToolsActor() {
    static const QString actor = QStringLiteral("The owner’s assistant");
    return actor;
}

QString orderToolsSite(const AppServer& server) {
    return OwnerTools::siteName(server);
}

// The daily number, else the record id, as "#n".
QString orderToolsLabel(const Json& order) {
    if (const std::optional<qint64> number = Deliveries::orderNumberOf(order))
        return ownerOrderLabel(*number);
    return ownerOrderLabel(fields::member(order, "id").get<qint64>());
}

// The confirm question of a deletion of `count` records, with the count the model must give back.
QString deletionQuestion(qint64 count) {
    // For 3 records the whole reads "delete these 3 (they can’t undo it themselves)" inside the
    // question, then "Then also give count: 3." That last part matters, as deleteRecords won't
    // delete without the count.
    const QString what =
        count == 1 ? QStringLiteral("it") : QStringLiteral("these ") + QString::number(count);
    return OwnerTools::askFirst(QStringLiteral("delete ") + what +
                                QStringLiteral(" (they can’t undo it themselves)")) +
           QStringLiteral(" Then also give count: ") + QString::number(count) + QLatin1Char('.');
}

} // namespace

bool OrderTools::hasOrders(const AppServer& server) {
    return StaffAccess(server.data.spec()).ordersTable() != nullptr;
}

bool OrderTools::hasPrinters(const AppServer& server) {
    return !PrintQueue::printersOf(server.data.spec().site).empty();
}

// Calls are offered on every site, so the result is never empty; orders and bookings depend on
// their tables being in the spec. The same list fills the tool's enum and is checked again in
// deleteRecords.
QStringList OrderTools::deletableLists(const AppServer& server) {
    const StaffAccess access(server.data.spec());
    QStringList lists;
    if (access.ordersTable())
        lists << QStringLiteral("orders");
    if (access.bookingsTable())
        lists << QStringLiteral("bookings");
    lists << QStringLiteral("calls");
    return lists;
}

AppTool OrderTools::ordersFindTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("orders_find");
    tool.description =
        QStringLiteral("Finds an order of ") + orderToolsSite(server) +
        QStringLiteral(" by its number of the day (\"order 12\", \"#12\"; numbers start at 1 each "
                       "trading day, from opening time): its details, status and driver.");
    tool.properties["number"] = ownerProperty("integer", "Its number of the day");
    tool.properties["day"] = ownerProperty(
        "string", "The trading day, YYYY-MM-DD (empty: today; else the latest day with that number)");
    tool.required = {QStringLiteral("number")};
    tool.readOnly = true;
    return tool;
}

// The printer names are read from the spec when the tool is built, so the model can name one
// without asking. Nothing is marked as required because either order or id will do; findOrder
// refuses a call with neither.
AppTool OrderTools::ordersPrintTool(AppServer& server) {
    QStringList names;
    for (const PrinterSetup& printer : PrintQueue::printersOf(server.data.spec().site))
        names << printer.name;
    AppTool tool;
    tool.name = QStringLiteral("orders_print");
    tool.description =
        QStringLiteral("Prints an order of ") + orderToolsSite(server) +
        QStringLiteral(" on one of its receipt printers, as Print does in the app (printers: ") +
        names.join(QStringLiteral(", ")) + QStringLiteral(").");
    tool.properties["order"] = ownerProperty("integer", "The order's number of the day");
    tool.properties["id"] = ownerProperty("integer", "Or its record id");
    tool.properties["printer"] = ownerProperty("string", "Which printer (its name; empty: the first)");
    return tool;
}

AppTool OrderTools::deleteRecordsTool(AppServer& server) {
    const QStringList lists = deletableLists(server);
    AppTool tool;
    tool.name = QStringLiteral("delete_records");
    tool.description =
        QStringLiteral("Deletes ") + lists.join(QStringLiteral(", ")) + QStringLiteral(" of ") +
        orderToolsSite(server) +
        QStringLiteral(
            " the owner asks to delete: some by their record id, or by a day (today, tomorrow, yesterday) "
            "or dates, cash, card or unpaid, collection, delivery or at a table, where they came from, or a "
            "status. First it says what it would delete (how many, the takings); it deletes them once the "
            "owner says yes. They can't undo it themselves (Brenvik's staff can put a deletion back).");
    tool.properties["list"] = ownerEnumProperty(lists);
    // The element type has to be stated as well: these are whole record ids, and an order's number
    // of the day would point at a different record.
    Json ids = ownerProperty("array");
    ids["items"] = Json{{"type", "integer"}};
    ids["description"] =
        "Their record ids, to delete some by id (an order’s id from orders_find, not its #number of the day)";
    tool.properties["ids"] = std::move(ids);
    tool.properties["day"] =
        ownerEnumProperty({QStringLiteral("today"), QStringLiteral("tomorrow"), QStringLiteral("yesterday")});
    tool.properties["from"] = ownerProperty("string", "The first day, YYYY-MM-DD");
    tool.properties["to"] = ownerProperty("string", "The last day, YYYY-MM-DD (included)");
    tool.properties["payment"] =
        ownerEnumProperty({QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("unpaid")});
    tool.properties["fulfilment"] = ownerEnumProperty(
        {QStringLiteral("collection"), QStringLiteral("delivery"), QStringLiteral("table")});
    QStringList sources;
    // The id is passed as data and length, so the conversion doesn't depend on a closing zero
    // byte.
    for (const OrderSource& source : OrderSource::values())
        sources << QString::fromLatin1(source.id().data(), qsizetype(source.id().size()));
    tool.properties["source"] = ownerEnumProperty(sources, "Where orders came from");
    tool.properties["status"] = ownerProperty("string", "Only those with this status, e.g. Cancelled");
    tool.properties["everything"] = ownerProperty("boolean", "true only when the owner said all of them");
    // Left out of the required list because the first call can't know it; the answer to that call
    // supplies the number.
    tool.properties["count"] =
        ownerProperty("integer", "With confirm: how many the owner said yes to (from the first answer)");
    tool.properties["confirm"] = OwnerTools::confirmProperty();
    tool.required = {QStringLiteral("list")};
    return tool;
}

// Tries a record id first, which settles the matter alone, then the number of the day, narrowed by
// a day if one is given. It returns one order or throws, so callers needn't handle an empty or
// ambiguous result.
QCoro::Task<Json> OrderTools::findOrder(AppServer& server, Json args) {
    AppData& data = server.data;
    const TableSpec* orders = StaffAccess(data.spec()).ordersTable();
    if (!orders)
        throw AppDataError(orderToolsSite(server) + QStringLiteral(" takes no orders."));
    const QString table = platform::toQString(orders->id);
    if (const std::optional<qint64> id = ownerWholeNumber(ownerArg(args, "id"))) {
        std::optional<Json> order = co_await data.row(table, *id, true);
        if (!order)
            throw AppDataError(QStringLiteral("There is no order with id ") + QString::number(*id) +
                               QLatin1Char('.'));
        co_return std::move(*order);
    }
    // One lookup serves two tools: orders_print calls the number "order" and orders_find calls it
    // "number". If both are present, "order" wins.
    const Json& given =
        ownerArg(args, "order").is_null() ? ownerArg(args, "number") : ownerArg(args, "order");
    const std::optional<qint64> number = ownerWholeNumber(given);
    if (!number)
        throw AppDataError(QStringLiteral("Which order (its number of the day)?"));
    const QString dayText = fields::trimmed(ownerText(ownerArg(args, "day")));
    // Stays empty when no day was given, which leaves the choice of day to OrderNumbers::find.
    // Text that parseDay can't read is refused, so a mistyped day isn't taken as no day.
    std::optional<QString> day;
    if (!dayText.isEmpty()) {
        day = parseDay(dayText, data.now().toLocalTime().date());
        if (!day)
            throw AppDataError(QStringLiteral("Give the day as YYYY-MM-DD."));
    }
    OrderNumbers numbers(data, *orders);
    const std::vector<Json> found = co_await numbers.find(*number, day);
    const QString label = ownerOrderLabel(*number);
    if (found.empty())
        throw AppDataError(QStringLiteral("There is no order ") + label +
                           (day ? QStringLiteral(" on ") + dayText : QString()) + QLatin1Char('.'));
    // Numbers restart, so one can fit several orders. Instead of picking one, this names them,
    // e.g. "id 41, id 57", and the next call can give the id.
    if (found.size() > 1) {
        QStringList ids;
        for (const Json& order : found)
            ids << QStringLiteral("id ") + ownerText(fields::member(order, "id"));
        throw AppDataError(QStringLiteral("More than one order is ") + label + QStringLiteral(": ") +
                           ids.join(QStringLiteral(", ")) + QStringLiteral(". Say which (by id)."));
    }
    co_return found.front();
}

QCoro::Task<QString> OrderTools::ordersFind(OwnerCall call) {
    AppServer& server = call.server;
    Json order = co_await findOrder(server, std::move(call.args));
    // ordersTable() can't be null here: findOrder has already thrown for a site without orders.
    const QString table = platform::toQString(StaffAccess(server.data.spec()).ordersTable()->id);
    // Read before the order is moved into the vector below, since driver refers to data inside it;
    // driverName is a separate text that survives the move.
    const Json& driver = fields::member(order, "_driver");
    const QString driverName =
        driver.is_object() ? fields::trimmed(ownerText(fields::member(driver, "name"))) : QString();
    std::vector<Json> one{std::move(order)};
    QString text = co_await OrderFacts::describeRows(server.data, table, std::move(one));
    if (!driverName.isEmpty())
        text += QStringLiteral(" · Driver: ") + driverName;
    co_return text;
}

QCoro::Task<QString> OrderTools::ordersPrint(OwnerCall call) {
    AppServer& server = call.server;
    // The arguments are copied and not moved, because the printer's name is read from them
    // afterwards.
    const Json order = co_await findOrder(server, call.args);
    const std::vector<PrinterSetup> printers = PrintQueue::printersOf(server.data.spec().site);
    const Json& asked = ownerArg(call.args, "printer");
    const QString wanted = fields::trimmed(ownerText(asked)).toLower();
    // Points into the local printers vector, which therefore has to stay unchanged until the last
    // use of printer at the end.
    const PrinterSetup* printer = nullptr;
    for (const PrinterSetup& each : printers) {
        // The first match in the spec's order wins. No name given takes the first printer, and
        // part of a name is enough in any case: "kit" finds "Kitchen".
        if (wanted.isEmpty() || each.name.toLower().contains(wanted) || each.id == wanted) {
            printer = &each;
            break;
        }
    }
    if (!printer) {
        QStringList names;
        for (const PrinterSetup& each : printers)
            names << each.name;
        throw AppDataError(QStringLiteral("No printer called \"") + ownerText(asked) +
                           QStringLiteral("\". Printers: ") + names.join(QStringLiteral(", ")) +
                           QLatin1Char('.'));
    }
    const qint64 id = fields::member(order, "id").get<qint64>();
    const QString table = platform::toQString(StaffAccess(server.data.spec()).ordersTable()->id);
    PrintAsker asker;
    asker.by = call.by.isEmpty() ? orderToolsActor() : call.by;
    PrintQueue queue(server.data);
    // A PrintError leaves the method here, so the audit entry below is written only for a receipt
    // that the queue accepted.
    try {
        co_await queue.add(printer->id, table, id, std::move(asker));
    } catch (const PrintError& error) {
        throw AppDataError(error.message());
    }
    // With a number of the day the audit text reads "printed order #12 (id 345) on Kitchen";
    // without one it goes straight to the id, so the record is named either way.
    const std::optional<qint64> number = Deliveries::orderNumberOf(order);
    const QString prefix = number ? ownerOrderLabel(*number) + QLatin1Char(' ') : QString();
    QString auditAction = QStringLiteral("printed order ") + prefix + QStringLiteral("(id ") +
                          QString::number(id) + QStringLiteral(") on ") + printer->name;
    co_await OwnerTools::audit(server, std::move(auditAction));
    co_return QStringLiteral("Done: order ") + orderToolsLabel(order) + QStringLiteral(" is sent to ") +
        printer->name + QLatin1Char('.');
}

// Plans or deletes depending on whether the owner's yes came with a count. Calls go through
// CallDeletion and the other lists through RecordDeletion, and both results are brought to one
// shape so that the answers are worded once.
QCoro::Task<QString> OrderTools::deleteRecords(OwnerCall call) {
    AppServer& server = call.server;
    DeleteFilter filter;
    try {
        filter = DeleteFilter::fromArgs(call.args);
    } catch (const DeletionError& error) {
        throw AppDataError(error.message());
    }
    // Checks the list against this site again, as the enum in the tool's schema only guides the
    // model and doesn't stop a call.
    if (!deletableLists(server).contains(filter.list))
        throw AppDataError(QStringLiteral("There are no ") + filter.list +
                           QStringLiteral(" to delete here."));
    const Json& countGiven = ownerArg(call.args, "count");
    // Set only on a confirmed call; a count sent without confirm is ignored and the plan is shown.
    std::optional<qint64> expected;
    if (call.confirm && !countGiven.is_null()) {
        // Only a JSON number will do: "5" as text is refused and doesn't fall back to the plan, so
        // the model learns what was wrong.
        expected = countGiven.is_number() ? ownerWholeNumber(countGiven) : std::nullopt;
        if (!expected)
            throw AppDataError(QStringLiteral("The count must be a number: how many the owner said yes to."));
    }
    const QString by = call.by.isEmpty() ? orderToolsActor() : call.by;
    const bool calls = filter.list == QLatin1String("calls");
    AppData& data = server.data;
    try {
        // Deleting needs the count the owner agreed to: a yes without it only shows the plan again.
        if (!call.confirm || !expected) {
            DeletionPlan plan;
            if (calls)
                plan = CallDeletion(data.db(), data.now().toLocalTime().date()).plan(filter);
            else {
                RecordDeletion deletion(data);
                plan = co_await deletion.plan(filter);
            }
            // With nothing matching there is no question to ask, so the answer leaves out the
            // request to confirm.
            if (plan.count == 0)
                co_return QStringLiteral("Nothing to delete: ") + plan.summary;
            co_return QStringLiteral("Would delete ") + plan.summary + QLatin1Char(' ') +
                deletionQuestion(plan.count);
        }
        // Holds the part both kinds of plan share, the summary and the count, which is all that
        // the answers below read.
        DeletionDone<DeletionPlan> done;
        if (calls) {
            DeletionDone<CallPlan> called = CallDeletion(data.db(), data.now().toLocalTime().date())
                                                .confirm(filter, by, expected, data.clock().nowMs());
            done = {called.batch, called.deleted, called.plan};
        } else {
            RecordDeletion deletion(data);
            DeletionDone<RecordPlan> recorded = co_await deletion.confirm(filter, by, expected);
            done = {recorded.batch, recorded.deleted, recorded.plan};
        }
        // A batch means the deletion took place. Without one, a count above zero means the matches
        // no longer fit the owner's yes: they agreed to 5 and 6 match now. The new count is then
        // asked about afresh, and with no matches left there is nothing to delete.
        if (done.batch)
            co_return QStringLiteral("Done: deleted ") + done.plan.summary +
                QStringLiteral(" They are gone from the business’s lists, totals and exports.");
        if (done.plan.count > 0)
            co_return QStringLiteral("NOT DONE: what matches changed. Now: ") + done.plan.summary +
                QLatin1Char(' ') + deletionQuestion(done.plan.count);
        co_return QStringLiteral("Nothing to delete: ") + done.plan.summary;
    } catch (const DeletionError& error) {
        throw AppDataError(error.message());
    }
}

} // namespace harlune
