/*
 * Translates the model's loose arguments into exact calls and the results back into plain
 * sentences. The delivery tools first settle which order and which driver are meant, then act
 * through a Deliveries object made for that call. The request tools share one search for waiting
 * records, so requests_decide accepts just a number that is waiting at that moment; the decision
 * itself is made by a host hook. Refusals are thrown before the log line is written, and the
 * changing tools log before they answer.
 */
#include "harlune_apps/owner_tools/request_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/owner_tools/order_tools.h"
#include "harlune_apps/owner_tools/owner_tool_values.h"
#include "harlune_model/text/names_match.h"
#include "platform/json/json_fields.h"

#include <array>
#include <optional>
#include <utility>

namespace harlune {

namespace {

namespace fields = platform::fields;

const QString& requestToolsActor() {
    static const QString actor = QStringLiteral("The owner’s assistant");
    return actor;
}

// Made anew for each use, so no Deliveries object is kept between calls. An unset files directory
// is passed as no folder instead of an empty path.
Deliveries requestDeliveries(AppServer& server) {
    std::optional<QString> folder;
    if (!server.filesDir.isEmpty())
        folder = server.filesDir;
    return Deliveries(server.data, std::move(folder), server.deliveryServices);
}

QString driverNamesOf(const std::vector<DriverRef>& drivers) {
    QStringList names;
    for (const DriverRef& driver : drivers)
        names << driver.name;
    return names.join(QStringLiteral(", "));
}

// "#12 (id 345)" with a daily number, else "#345".
QString requestDeliveryLabel(const Json& order) {
    // The record id appears in both forms of the label, so the model can always quote it back even
    // when a daily number is shown.
    const QString id = ownerText(fields::member(order, "id"));
    if (const std::optional<qint64> number = Deliveries::orderNumberOf(order))
        return ownerOrderLabel(*number) + QStringLiteral(" (id ") + id + QLatin1Char(')');
    return QStringLiteral("#") + id;
}

// One line per order for the board: label, name, place, status, driver. An assigned order with
// stop 2 ends in "(stop 2)"; without a stop value the brackets are left out.
QString deliveryBoardLine(const Json& order) {
    QString line = requestDeliveryLabel(order) + QLatin1Char(' ') + ownerText(fields::member(order, "name")) +
                   QStringLiteral(", ");
    QStringList place;
    for (const char* key : {"address", "postcode"}) {
        const QString part = ownerText(fields::member(order, key));
        // Empty parts are skipped before joining, so a missing postcode leaves no dangling comma.
        if (!part.isEmpty())
            place << part;
    }
    line +=
        place.join(QStringLiteral(", ")) + QStringLiteral(": ") + ownerText(fields::member(order, "status"));
    const Json& driver = fields::member(order, "driver");
    // Anything but an object, null included, means that nobody has the delivery.
    if (driver.is_object()) {
        line += QStringLiteral(", driver ") + ownerText(fields::member(driver, "name"));
        const Json& stop = fields::member(order, "stop");
        if (!stop.is_null())
            line += QStringLiteral(" (stop ") + ownerText(stop) + QLatin1Char(')');
    } else {
        line += QStringLiteral(", no driver yet");
    }
    return line;
}

QString requestTableTitle(const AppData& data, const QString& table) {
    return platform::toQString(data.tableOf(table).title);
}

} // namespace

AppTool RequestTools::deliveriesBoardTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("deliveries_board");
    tool.description = QStringLiteral("Shows the open deliveries of ") + OwnerTools::siteName(server) +
                       QStringLiteral(": each order, its address, status and driver, and the drivers.");
    // Set here and on requests_waiting, whose executors look things up and change nothing.
    tool.readOnly = true;
    return tool;
}

// No property is marked required: the order may be named by either number, and leaving out the
// driver has a meaning of its own, which is to take the delivery back.
AppTool RequestTools::deliveriesAssignTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("deliveries_assign");
    tool.description =
        QStringLiteral("Gives a delivery of ") + OwnerTools::siteName(server) +
        QStringLiteral(" to a driver, gives it to another one, or takes it back (no driver). Their "
                       "phone is told, as in the app.");
    tool.properties["order"] = ownerProperty("integer", "The order's number of the day (\"order 12\" = 12)");
    tool.properties["id"] =
        ownerProperty("integer", "Or its record id (from deliveries_board), when the number is not known");
    tool.properties["driver"] = ownerProperty("string", "The driver's name (empty: take it back)");
    return tool;
}

AppTool RequestTools::deliveriesBestOrderTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("deliveries_best_order");
    tool.description = QStringLiteral("Puts a driver's deliveries of ") + OwnerTools::siteName(server) +
                       QStringLiteral(" in the best order to drive them.");
    tool.properties["driver"] = ownerProperty("string", "The driver's name");
    tool.required = {QStringLiteral("driver")};
    return tool;
}

AppTool RequestTools::requestsWaitingTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("requests_waiting");
    tool.description = QStringLiteral("Shows the orders and bookings of ") + OwnerTools::siteName(server) +
                       QStringLiteral(" waiting to be accepted or declined (e.g. from Brenvik).");
    tool.readOnly = true;
    return tool;
}

AppTool RequestTools::requestsDecideTool(AppServer& server) {
    AppTool tool;
    tool.name = QStringLiteral("requests_decide");
    tool.description = QStringLiteral("Accepts or declines an order or booking of ") +
                       OwnerTools::siteName(server) + QStringLiteral(" that waits for the business.");
    tool.properties["id"] = ownerProperty("integer", "Its number (from requests_waiting)");
    tool.properties["accept"] = ownerProperty("boolean", "true: accept; false: decline");
    tool.properties["reason"] =
        ownerProperty("string", "Why it is declined (optional, the customer sees it)");
    // A decision needs both: the number finds the record, and a missing "accept" would be taken as
    // a decline.
    tool.required = {QStringLiteral("id"), QStringLiteral("accept")};
    return tool;
}

// The drivers are collected even when there are no orders, because both answers name them.
QCoro::Task<QString> RequestTools::deliveriesBoard(OwnerCall call) {
    Deliveries deliveries = requestDeliveries(call.server);
    const Json board = co_await deliveries.board();
    QStringList drivers;
    for (const Json& driver : fields::member(board, "drivers"))
        drivers << ownerText(fields::member(driver, "name"));
    QStringList lines;
    for (const Json& order : fields::member(board, "orders")) {
        if (order.is_object())
            lines << deliveryBoardLine(order);
    }
    // Tested before the heading goes in, since after that the list is no longer empty.
    if (lines.isEmpty())
        co_return QStringLiteral("No open deliveries. Drivers: ") +
            (drivers.isEmpty() ? QStringLiteral("none on the team") : drivers.join(QStringLiteral(", "))) +
            QLatin1Char('.');
    // The size is taken while the heading is being built, before it is inserted, so it counts
    // deliveries alone: 3 orders give "(3)" and an answer of 4 lines.
    lines.prepend(
        QStringLiteral("Open deliveries (") + QString::number(lines.size()) + QStringLiteral("); drivers: ") +
        (drivers.isEmpty() ? QStringLiteral("none on the team (add one with team_invite, section driver)")
                           : drivers.join(QStringLiteral(", "))) +
        QLatin1Char('.'));
    co_return lines.join(QLatin1Char('\n'));
}

// Returns the id of exactly one driver or throws. An exact match on id or name is tried first, and
// the looser comparison runs just when that finds nobody.
QCoro::Task<QString> RequestTools::findDriver(AppServer& server, QString given) {
    Deliveries deliveries = requestDeliveries(server);
    const std::vector<DriverRef> drivers = co_await deliveries.drivers();
    const QString key = fields::trimmed(given).toLower();
    // Pointers into drivers stay valid because that vector is const and lives to the end of the
    // coroutine.
    std::vector<const DriverRef*> found;
    for (const DriverRef& driver : drivers) {
        // Exact matches win outright: with drivers "Sam" and "Samira", "sam" finds the first and
        // never reaches the substring test that would find both.
        if (driver.id.toLower() == key || driver.name.toLower() == key)
            found.push_back(&driver);
    }
    // An empty key must be kept out, because every name contains the empty text and all drivers
    // would match.
    if (found.empty() && !key.isEmpty()) {
        for (const DriverRef& driver : drivers) {
            if (driver.name.toLower().contains(key) || namesMatch(driver.name, given))
                found.push_back(&driver);
        }
    }
    if (found.size() == 1)
        co_return found.front()->id;
    // Several matches are not narrowed down by guessing; the refusal lists the names so that the
    // model can ask which one is meant.
    if (found.size() > 1) {
        QStringList names;
        for (const DriverRef* driver : found)
            names << driver->name;
        throw AppDataError(QStringLiteral("More than one driver matches \"") + given +
                           QStringLiteral("\": ") + names.join(QStringLiteral(", ")) + QLatin1Char('.'));
    }
    throw AppDataError(QStringLiteral("No driver called \"") + given + QStringLiteral("\". Drivers: ") +
                       (drivers.empty() ? QStringLiteral("none (add one with team_invite, section driver)")
                                        : driverNamesOf(drivers)) +
                       QLatin1Char('.'));
}

// The order and then the driver are looked up before anything is changed, so a wrong name leaves
// the delivery as it was.
QCoro::Task<QString> RequestTools::deliveriesAssign(OwnerCall call) {
    AppServer& server = call.server;
    const Json order = co_await OrderTools::findOrder(server, call.args);
    const QString label = requestDeliveryLabel(order);
    const QString given = fields::trimmed(ownerText(ownerArg(call.args, "driver")));
    // Stays empty when no driver is named, which tells assign to take the delivery back. An empty
    // name is not sent to findDriver, where it would not mean that.
    std::optional<QString> driverId;
    if (!given.isEmpty())
        driverId = co_await findDriver(server, given);
    Deliveries deliveries = requestDeliveries(server);
    // Taken from the record that was found, not from the arguments, because the model may have
    // given the number of the day: order 12 can be record 345.
    const qint64 id = fields::member(order, "id").get<qint64>();
    const QString actor = requestToolsActor();
    const Json result = co_await deliveries.assign(id, driverId, actor);
    if (!driverId) {
        QString auditAction =
            QStringLiteral("took delivery ") + label + QStringLiteral(" back from its driver");
        co_await OwnerTools::audit(server, std::move(auditAction));
        co_return QStringLiteral("Done: order ") + label + QStringLiteral(" has no driver now.");
    }
    // The name as stored is preferred over what the model wrote, so "sam" is answered and logged
    // with the driver's proper spelling; the given text is used when the result holds no name.
    const QString named = ownerText(fields::member(fields::member(result, "driver"), "name"));
    const QString driver = named.isEmpty() ? given : named;
    const Json& stop = fields::member(result, "stop");
    QString auditAction = QStringLiteral("gave delivery ") + label + QStringLiteral(" to ") + driver;
    co_await OwnerTools::audit(server, std::move(auditAction));
    co_return QStringLiteral("Done: order ") + label + QStringLiteral(" is given to ") + driver +
        QStringLiteral(" (stop ") + (stop.is_null() ? QStringLiteral("?") : ownerText(stop)) +
        QStringLiteral("); their phone is told.");
}

// Unlike in deliveries_assign, an empty driver has no meaning here, so the name goes straight to
// findDriver, which throws before any run is worked out.
QCoro::Task<QString> RequestTools::deliveriesBestOrder(OwnerCall call) {
    AppServer& server = call.server;
    QString name = ownerText(ownerArg(call.args, "driver"));
    const QString driverId = co_await findDriver(server, std::move(name));
    Deliveries deliveries = requestDeliveries(server);
    const Json run = co_await deliveries.driverRun(driverId);
    QString auditAction = QStringLiteral("put a driver’s deliveries in the best order");
    co_await OwnerTools::audit(server, std::move(auditAction));
    QStringList stops;
    if (run.is_array()) {
        for (const Json& order : run) {
            // The number shown is "_no" when that is an integer, else "order_no", else the record
            // id. With no "_no", order_no 12 and id 345 the stop reads "#12"; with neither number
            // it reads "#345".
            const Json& stored = fields::member(order, "_no");
            const Json& number = stored.is_number_integer() ? stored : fields::member(order, "order_no");
            const QString n =
                number.is_number_integer() ? ownerText(number) : ownerText(fields::member(order, "id"));
            // The postcode is preferred for being short, and the address stands in when there is
            // none. With neither, the trim below removes the space left after the number.
            QString place = ownerText(fields::member(order, "postcode"));
            if (place.isEmpty())
                place = ownerText(fields::member(order, "address"));
            stops << (QStringLiteral("#") + n + QLatin1Char(' ') + place).trimmed();
        }
    }
    if (stops.isEmpty())
        co_return QStringLiteral("That driver has no deliveries now.");
    co_return QStringLiteral("Done. Their run: ") + stops.join(QStringLiteral(" → ")) + QLatin1Char('.');
}

// Collects the records whose "accept" object has the state "waiting", orders before bookings. Each
// is paired with its table id, since the record alone does not tell which table it came from and
// the decision needs to know.
QCoro::Task<std::vector<std::pair<Json, QString>>> RequestTools::waitingRequests(AppServer& server) {
    AppData& data = server.data;
    const StaffAccess access(data.spec());
    std::vector<std::pair<Json, QString>> waiting;
    const std::array<const TableSpec*, 2> tables{access.ordersTable(), access.bookingsTable()};
    for (const TableSpec* table : tables) {
        // An app may have orders without bookings or the other way round; the absent table is a
        // null pointer.
        if (!table)
            continue;
        const QString id = platform::toQString(table->id);
        AppData::RowsOptions options;
        options.limit = 5000;
        options.manager = true;
        std::vector<Json> records = co_await data.rows(id, options);
        for (Json& record : records) {
            const Json& accept = fields::member(record, "accept");
            // Records without an "accept" object never asked for a decision and are passed over.
            // accept refers into record, so it must not be used once record has been moved on the
            // next line.
            if (accept.is_object() && fields::member(accept, "state") == Json("waiting"))
                waiting.emplace_back(std::move(record), id);
        }
    }
    co_return waiting;
}

QCoro::Task<QString> RequestTools::requestsWaiting(OwnerCall call) {
    AppServer& server = call.server;
    std::vector<std::pair<Json, QString>> waiting = co_await waitingRequests(server);
    if (waiting.empty())
        co_return QStringLiteral("Nothing is waiting to be accepted.");
    QStringList lines;
    for (auto& [record, table] : waiting) {
        const Json& accept = fields::member(record, "accept");
        const QString from = ownerText(fields::member(accept, "from"));
        const QString until = ownerText(fields::member(accept, "until"));
        const QString head = requestTableTitle(server.data, table) + QStringLiteral(" #") +
                             ownerText(fields::member(record, "id")) + QStringLiteral(" from ") +
                             (from.isEmpty() ? QStringLiteral("a customer") : from) +
                             QStringLiteral(" (answer by ") +
                             (until.isEmpty() ? QStringLiteral("soon") : until) + QStringLiteral("): ");
        // The description works on a list of rows; passing one record at a time gives each request
        // its own text to go with its heading.
        std::vector<Json> one{record};
        const QString described = co_await OrderFacts::describeRows(server.data, table, std::move(one));
        lines << head + described;
    }
    co_return QStringLiteral("Waiting for you to accept or decline:\n") + lines.join(QLatin1Char('\n'));
}

// The number is looked up among the records waiting right now, so one that was decided or ran out
// since it was listed is refused before the hook is called.
QCoro::Task<QString> RequestTools::requestsDecide(OwnerCall call) {
    AppServer& server = call.server;
    // Accepts 12, "12" and "#12" alike; a value that holds no number asks the model for one.
    const std::optional<qint64> id = ownerWholeNumber(ownerArg(call.args, "id"));
    if (!id)
        throw AppDataError(QStringLiteral("Which one (its number)?"));
    const std::vector<std::pair<Json, QString>> waiting = co_await waitingRequests(server);
    // The model gives just a number, so the table the hook needs comes from the matching entry.
    std::optional<QString> table;
    for (const auto& [record, tableId] : waiting) {
        if (fields::member(record, "id") == Json(*id)) {
            table = tableId;
            break;
        }
    }
    if (!table)
        throw AppDataError(
            QStringLiteral("#") + QString::number(*id) +
            QStringLiteral(" isn’t waiting to be accepted (it was decided already, or ran out of time)."));
    // Only the JSON value true accepts; the text "true" or the number 1 does not.
    const bool accept = ownerArg(call.args, "accept") == Json(true);
    QString reason = fields::trimmed(ownerText(ownerArg(call.args, "reason")));
    // The length is counted in UTF-16 units, and an emoji takes two. If the cut at 200 falls
    // between them, the first half is left at the end and would be invalid text, so it is dropped
    // too and 199 units remain.
    if (reason.size() > 200) {
        reason.truncate(200);
        if (reason.back().isHighSurrogate())
            reason.chop(1);
    }
    // The catalogue tests the hook before the call, but the search above has waited since then, so
    // it is tested again right before use.
    if (!server.hooks.decideOrder)
        throw AppDataError(QStringLiteral("Not available here."));
    QCoro::Task<std::optional<QString>> deciding =
        server.hooks.decideOrder(*table, *id, accept, reason, requestToolsActor());
    // The hook answers with a sentence when it refuses and with nothing when the decision went
    // through. The sentence is thrown as it is, before the log line.
    const std::optional<QString> refused = co_await std::move(deciding);
    if (refused)
        throw AppDataError(*refused);
    const QString title = requestTableTitle(server.data, *table);
    const QString what = title + QStringLiteral(" #") + QString::number(*id);
    QString auditAction = accept ? QStringLiteral("accepted ") : QStringLiteral("declined ");
    auditAction += what;
    co_await OwnerTools::audit(server, std::move(auditAction));
    // The answer uses the title in lower case inside the sentence, while the log line keeps it as
    // written: "accepted Orders #5" beside "Done: orders #5 is accepted".
    co_return QStringLiteral("Done: ") + title.toLower() + QStringLiteral(" #") + QString::number(*id) +
        (accept ? QStringLiteral(" is accepted") : QStringLiteral(" is declined")) +
        QStringLiteral("; the customer is told.");
}

} // namespace harlune
