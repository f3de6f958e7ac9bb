/*
 * Handles requests for the records of one table, from the path split to the JSON reply. A caller
 * with a staff section is sent one way, the manager and visitors the other, and each way checks
 * access per method before it reads or writes. Reads come straight from AppData, while new records
 * go through RecordSaver, so filling, offers and announcements happen there. Posted keys that
 * begin with an underscore steer the save and are taken out of the body before its values are
 * stored. An error thrown by the data layer isn't caught here and passes to whoever awaits the
 * route.
 */
#include "harlune_apps/app_server/record_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/new_record_notice.h"
#include "harlune_apps/app_server/order_pay_state.h"
#include "harlune_apps/app_server/pay_routes.h"
#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/order_apps/order_tickets.h"
#include "harlune_apps/order_apps/ordering_hours.h"
#include "harlune_apps/orders/source_label.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/table_qr.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace harlune {

namespace {

// Shared by the different ways a table number can fail (wrong kind of value, wrong table, bad key,
// no such record), so the reply doesn't tell which check stopped the order.
const QString kTableCodeRefusal =
    QStringLiteral("This table’s code doesn’t work any more. Please ask a member of staff.");

Json routeError(const QString& sentence) {
    return Json{{"error", platform::toStdString(sentence)}};
}

// Returns a reference that may point into `values`, so a caller that goes on to erase keys has to
// copy the result first.
const Json& routeMember(const Json& values, const std::string& key) {
    return platform::fields::member(values, key.c_str());
}

// Gives a stored number and a typed one the same form: the JSON number 12 and the text "12" both
// become "12", and null becomes an empty text.
QString routeText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_null())
        return {};
    return platform::toQString(value.dump());
}

// A table number as posted: a text or a plain number, trimmed; none when empty or of another kind.
std::optional<QString> routeTableNumber(const Json& value) {
    QString text;
    // Both 12 and " 12 " end up as "12". A value such as 12.5 or true gives none, and addRecord
    // tells that apart from a field that was left out.
    if (value.is_string())
        text = platform::stringOf(value);
    else if (value.is_number_integer())
        text = platform::toQString(value.dump());
    else
        return std::nullopt;
    text = platform::ecma::trim(text);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The record id of a path's third part: digits only (a sign or anything else is no id).
std::optional<qint64> routeRecordId(const QStringList& parts) {
    if (parts.size() < 3)
        return std::nullopt;
    bool ok = false;
    const qint64 id = parts.at(2).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

// A key posted as null counts as not given, so {"status": null} leaves no log entry. The contains
// check has to come before the index, because a const Json can't be indexed by a key it lacks.
bool routeGiven(const Json& body, const char* key) {
    return body.is_object() && body.contains(key) && !body[key].is_null();
}

// Reads the state inside a nested object, as in {"_pay": {"state": "awaiting"}}. A missing or
// non-text state becomes an empty string, which equals none of the states it is compared with.
QString routeStateOf(const Json& stored, const char* key) {
    const Json& value = platform::fields::member(platform::fields::member(stored, key), "state");
    return value.is_string() ? platform::stringOf(value) : QString();
}

// The suffix is a random 64-bit number in base 36, at most 13 characters, so batches need no
// shared counter.
QString routeBatchId() {
    return QStringLiteral("del-") + QString::number(QRandomGenerator::system()->generate64(), 36);
}

// False when the site has no orders table at all, which then switches off the order-only steps in
// addRecord.
bool routeIsOrdersTable(const AppSpec& spec, const TableSpec& table) {
    const TableSpec* orders = StaffAccess(spec).ordersTable();
    return orders && orders->id == table.id;
}

} // namespace

// The saver, the pay routes and the guards are kept by reference and must outlive this object. The
// secret and consent functions may be empty, since addRecord tests both before it calls them.
RecordRoutes::RecordRoutes(RecordSaver& saver, PayRoutes& pay, RequestGuards& guards, Customers customers,
                           Secret secret, NoteConsent noteConsent)
    : _saver(saver)
    , _pay(pay)
    , _guards(guards)
    , _customers(std::move(customers))
    , _secret(std::move(secret))
    , _noteConsent(std::move(noteConsent)) {}

// True means that a reply has been dealt with, not that the request succeeded: an unknown table is
// answered with 404 and still returns true, so the path isn't offered to another route.
QCoro::Task<bool> RecordRoutes::routes(ApiRequest call) {
    const QStringList parts = call.path.split(u'/');
    if (parts.size() < 2 || parts.first() != QLatin1String("t"))
        co_return false;
    const TableSpec* found = call.data->spec().table(platform::toStdString(parts.at(1)));
    if (!found) {
        sendJson(call.reply, 404, routeError(QStringLiteral("No such table.")));
        co_return true;
    }
    // The handlers get a copy of the table rather than the pointer, because they suspend many
    // times and would otherwise depend on the spec staying in place until they finish.
    const TableSpec table = *found;
    const std::optional<qint64> id = routeRecordId(parts);
    if (call.caller.section)
        co_await withSection(std::move(call), table, id);
    else
        co_await withoutSection(std::move(call), table, id);
    co_return true;
}

// Visitors get no further than GET and POST, and there only as far as the table's own `see` and
// `add` settings allow; the manager passes each of these checks. Every branch ends with its own
// reply, or hands the call to a method that replies.
QCoro::Task<void> RecordRoutes::withoutSection(ApiRequest call, TableSpec table, std::optional<qint64> id) {
    AppData& data = *call.data;
    const QString tableId = platform::toQString(table.id);
    const bool manager = call.caller.manager;
    const QByteArray method = call.request.method();
    const Json refused = routeError(kOnlyManagerSentence);
    if (method == "GET") {
        if (!manager && !table.access.see) {
            sendJson(call.reply, 403, refused);
            co_return;
        }
        if (!id) {
            const QString q = call.request.queryValue(QStringLiteral("q"));
            // The manager flag goes along with the query, so the data layer knows for whom it is
            // reading. An empty `q` leaves the search unset instead of searching for an empty
            // text.
            AppData::RowsOptions options{.manager = manager};
            if (!q.isEmpty())
                options.search = q;
            const std::vector<Json> records = co_await data.rows(tableId, options);
            Json list = Json::array();
            for (const Json& record : records)
                list.push_back(record);
            sendJson(call.reply, 200, list);
            co_return;
        }
        const std::optional<Json> record = co_await data.row(tableId, *id, manager);
        if (!record) {
            sendJson(call.reply, 404, routeError(QStringLiteral("Not found")));
            co_return;
        }
        sendJson(call.reply, 200, *record);
        co_return;
    }
    if (method == "POST") {
        if (!manager && !table.access.add) {
            sendJson(call.reply, 403, refused);
            co_return;
        }
        co_await addRecord(std::move(call), table);
        co_return;
    }
    if (method == "PUT") {
        if (!manager) {
            sendJson(call.reply, 403, refused);
            co_return;
        }
        // A single table is saved without a record id in the path, so this branch has to stand
        // before the id check. It returns early, without the log entry and the locating step that
        // other changes get, and answers with the id.
        if (table.single) {
            Json body = co_await RequestGuards::readJson(call.request);
            const qint64 saved = co_await data.put(tableId, std::move(body), true);
            sendJson(call.reply, 200, Json{{"id", saved}});
            co_return;
        }
        if (!id) {
            sendJson(call.reply, 400, routeError(QStringLiteral("Which record?")));
            co_return;
        }
        const Json body = co_await RequestGuards::readJson(call.request);
        co_await data.update(tableId, *id, body, true);
        // Logged after the update, so a change that the data layer refuses by throwing leaves no
        // entry. The body {"status": "Ready"} from a manager without a member record is logged
        // with status "Ready", by "Manager" and role "manager".
        if (routeGiven(body, "status") || routeGiven(body, "payment")) {
            Json entry = Json::object();
            if (routeGiven(body, "status"))
                entry["status"] = body["status"];
            if (routeGiven(body, "payment"))
                entry["payment"] = body["payment"];
            entry["by"] = call.caller.member ? platform::toStdString(call.caller.member->name) : "Manager";
            entry["role"] = "manager";
            co_await data.addLog(tableId, *id, std::move(entry));
        }
        queueLocate(_saver.services(), _saver.live(), data, tableId, *id);
        sendJson(call.reply, 200, Json{{"ok", true}});
        co_return;
    }
    if (method == "DELETE") {
        if (!manager) {
            sendJson(call.reply, 403, refused);
            co_return;
        }
        if (!id) {
            sendJson(call.reply, 400, routeError(QStringLiteral("Which record?")));
            co_return;
        }
        co_await deleteRecord(std::move(call), table, *id);
        co_return;
    }
    sendJson(call.reply, 405, routeError(QStringLiteral("Not allowed")));
}

// Only the orders and bookings tables get the checks and the batch. The batch id in the answer
// names the deletion.
QCoro::Task<void> RecordRoutes::deleteRecord(ApiRequest call, TableSpec table, qint64 id) {
    AppData& data = *call.data;
    const QString tableId = platform::toQString(table.id);
    const StaffAccess staff(data.spec());
    const TableSpec* orders = staff.ordersTable();
    const TableSpec* bookings = staff.bookingsTable();
    const bool kind = (orders && orders->id == table.id) || (bookings && bookings->id == table.id);
    // Records of other tables are removed directly, and the answer has no batch id. A missing id
    // isn't looked for here.
    if (!kind) {
        co_await data.remove(tableId, id);
        sendJson(call.reply, 200, Json{{"ok", true}});
        co_return;
    }
    // Orders and bookings go as a batch of one that can be brought back, never while a card payment is
    // still going through or a customer of the customer app still waits for the record.
    const std::vector<Json> live = co_await data.rawRows(tableId);
    // Points into `live`, so that vector must stay alive and unchanged until the last use of
    // `stored`.
    const Json* stored = nullptr;
    for (const Json& each : live)
        if (platform::fields::member(each, "id") == Json(id))
            stored = &each;
    if (!stored) {
        const QString title = platform::toQString(table.title).toLower();
        sendJson(call.reply, 404,
                 routeError(QStringLiteral("No ") + title + QStringLiteral(" record with id ") +
                            QString::number(id) + QStringLiteral(".")));
        co_return;
    }
    const QString pay = routeStateOf(*stored, "_pay");
    const QString accept = routeStateOf(*stored, "_accept");
    // The flag inside `_accept` has to be the JSON value true; the text "true" doesn't count. It
    // blocks the deletion only together with the state "waiting" or "payment", so an order that
    // has moved on can be deleted.
    const bool customerWaits =
        platform::fields::member(platform::fields::member(*stored, "_accept"), "brenvik") == Json(true) &&
        (accept == QLatin1String("waiting") || accept == QLatin1String("payment"));
    const bool paying = pay == QLatin1String("awaiting") || pay == QLatin1String("authorized");
    // Tested before the card state, so a record with `_accept` at "payment" and `_pay` at
    // "awaiting" is answered with the customer's sentence, not the payment one.
    if (customerWaits) {
        sendJson(call.reply, 409,
                 routeError(QStringLiteral(
                     "A Brenvik customer is still waiting for it: finish or cancel it first.")));
        co_return;
    }
    if (paying) {
        sendJson(call.reply, 409,
                 routeError(
                     QStringLiteral("Its card payment is still going through: finish or refund it first.")));
        co_return;
    }
    AppData::Deletion deletion{.by =
                                   call.caller.member ? call.caller.member->name : QStringLiteral("Manager"),
                               .batch = routeBatchId()};
    // Copied out before `deletion` is moved into the call, because the reply still needs the id.
    const QString batch = deletion.batch;
    std::vector<qint64> ids{id};
    const qint64 deleted = co_await data.softDelete(tableId, std::move(ids), std::move(deletion));
    // The record was there a moment ago, but another request can delete it while this one is
    // suspended. A count of zero is then answered just like an id that was not found.
    if (deleted < 1) {
        const QString title = platform::toQString(table.title).toLower();
        sendJson(call.reply, 404,
                 routeError(QStringLiteral("No ") + title + QStringLiteral(" record with id ") +
                            QString::number(id) + QStringLiteral(".")));
        co_return;
    }
    sendJson(call.reply, 200, Json{{"ok", true}, {"batch", platform::toStdString(batch)}});
}

// Takes a post from the manager or a visitor through checks, save and payment. The order matters:
// the table number is settled first because it decides whether the card rules and ordering hours
// apply, and the refusals shown here come before the save, so they leave no record behind. For the
// manager, the table, card, hours and offer-code steps are skipped.
QCoro::Task<void> RecordRoutes::addRecord(ApiRequest call, TableSpec table) {
    AppData& data = *call.data;
    const AppSpec& spec = data.spec();
    const QString tableId = platform::toQString(table.id);
    const bool manager = call.caller.manager;
    Json body = co_await RequestGuards::readJson(call.request);
    // Dropped for the manager as well. The customer passed to the save is the one that
    // fillFromCustomer finds from the request, not one named in the body.
    body.erase("_customer");

    std::optional<Customer> customer;
    // Filling comes before the other checks, so they see the completed values. The body is moved
    // in and has to be taken back from the result.
    if (!manager) {
        CustomerFill filled = co_await _saver.fillFromCustomer(call.request, table, std::move(body));
        body = std::move(filled.values);
        customer = std::move(filled.customer);
    }

    // These are copies on purpose: routeMember returns a reference, and the erase calls just below
    // would leave it pointing at nothing.
    const Json tableValue = routeMember(body, "_table");
    const Json keyValue = routeMember(body, "_table_key");
    const Json payValue = routeMember(body, "_pay");
    body.erase("_table");
    body.erase("_table_key");
    body.erase("_pay");
    QSet<QString> optional;
    const QString payChoice = payValue.is_string() ? platform::stringOf(payValue) : QString();

    // A table number counts only once its key has been checked against the table's record; anywhere no
    // key can be checked it is refused, so it never lifts the ordering hours or the card rules.
    std::optional<QString> tableNumber = manager ? std::nullopt : routeTableNumber(tableValue);
    const std::optional<TableQr> qr = TableQr::of(spec);
    const bool qrOrders = qr && qr->orders.id == table.id;
    // A blank text gets past this test and counts as an order without a table, while 12.5, true or
    // an object is refused.
    if (!manager && !tableNumber && !tableValue.is_null() && !tableValue.is_string()) {
        // Anything but a text or a number is no table number: the key check cannot pass for it.
        sendJson(call.reply, 403, routeError(kTableCodeRefusal));
        co_return;
    }
    // Choosing the table option by hand gives no number whose key could be checked, so the order
    // stops here instead of being saved with no table behind it.
    if (!manager && qrOrders && !tableNumber && qr->isTableChoice(routeMember(body, qr->typeField.id))) {
        sendJson(call.reply, 400,
                 routeError(QStringLiteral("To order to your table, scan the QR code on it.")));
        co_return;
    }
    if (tableNumber) {
        if (!qrOrders) {
            sendJson(call.reply, 403, routeError(kTableCodeRefusal));
            co_return;
        }
        const QString secret = _secret ? _secret() : QString();
        const QString key = keyValue.is_string() ? platform::stringOf(keyValue) : QString();
        std::optional<qint64> tableRecord;
        // Read as the manager, so finding the table doesn't depend on what visitors may see of the
        // tables' records.
        const AppData::RowsOptions asManager{.manager = true};
        const std::vector<Json> tables = co_await data.rows(platform::toQString(qr->tables.id), asManager);
        for (const Json& each : tables) {
            const Json& number = routeMember(each, qr->numberField());
            // Both sides are trimmed text, so a stored number 12 matches a posted " 12 ". The
            // first match ends the search even if its id isn't an integer; `tableRecord` then
            // stays empty and the order is refused.
            if (platform::ecma::trim(routeText(number)) == *tableNumber) {
                const Json& recordId = routeMember(each, "id");
                if (recordId.is_number_integer())
                    tableRecord = recordId.get<qint64>();
                break;
            }
        }
        // Without a secret no key holds, whatever was posted. The expected key is worked out from
        // the posted number, so the key and the number have to belong together.
        const bool keyHolds = !secret.isEmpty() && platform::sameSecret(key, tableKey(secret, *tableNumber));
        if (!keyHolds || !tableRecord) {
            sendJson(call.reply, 403, routeError(kTableCodeRefusal));
            co_return;
        }
        // Overwrites whatever type and table link the body carried with the checked ones. A guest
        // at a table needn't leave a phone number, so the phone fields become optional.
        body[qr->typeField.id] = qr->dineIn;
        body[qr->link.id] = *tableRecord;
        for (const FieldSpec& field : table.fields)
            if (field.type == "phone")
                optional.insert(platform::toQString(field.id));
    }

    const TableSpec* payTable = SitePay::of(spec);
    const bool isPayTable = payTable && payTable->id == table.id;
    const std::string mode = spec.payOnline();
    // With mode "only" the order is paid by card whatever was chosen; with any other mode that
    // isn't empty, only the choice "card" leads here. An empty mode, a checked table number or the
    // manager rules it out, so a table order isn't asked for a card even with "only".
    const bool card = !manager && isPayTable && !tableNumber && !mode.empty() &&
                      (payChoice == QLatin1String("card") || mode == "only");
    std::shared_ptr<CardPayments> cards;
    if (card) {
        // The provider is fetched before anything is saved, so when card payments are unavailable
        // the visitor gets 503 and no unpaid order is left over.
        cards = _pay.provider(spec, mode == "only");
        if (!cards) {
            const QString sentence =
                mode == "only"
                    ? QStringLiteral(
                          "Card payments aren’t available right now. Please try again in a few minutes, "
                          "or call us.")
                    : QStringLiteral(
                          "Card payments aren’t available right now. Choose to pay when you collect, "
                          "or try again in a few minutes.");
            sendJson(call.reply, 503, routeError(sentence));
            co_return;
        }
    }

    // Copied because `_code` is erased below. A code posted as the number 2024 is read as the text
    // "2024".
    const Json codeValue = routeMember(body, "_code");
    const QString code = codeValue.is_string() ? platform::ecma::trim(platform::stringOf(codeValue))
                         : codeValue.is_null() ? QString()
                                               : platform::ecma::trim(routeText(codeValue));
    // Only the JSON value true spends points; the text "true" or the number 1 doesn't.
    const bool usePoints = routeMember(body, "_points") == Json(true);
    body.erase("_code");
    body.erase("_points");

    // False for the manager even on the orders table, so the manager's orders skip the opening
    // hours, the limit on codes, the locating of the address and the offers.
    const bool isOrder = !manager && routeIsOrdersTable(spec, table);
    // A checked table number lifts the hours, which is why its key had to be verified further up.
    // The extra "code" in the answer lets the page tell this 409 from others.
    if (isOrder && !tableNumber) {
        OrderingHours hours(data);
        const std::optional<QString> reason = co_await hours.closedFor(table, body);
        if (reason) {
            const QString name = platform::toQString(spec.name);
            Json answer = routeError(OrderingHours::refusal(name, *reason));
            answer["code"] = "closed";
            sendJson(call.reply, 409, answer);
            co_return;
        }
    }
    // The limit is asked about only when a code came with the order, so an order without one isn't
    // held up by earlier tries from the same client.
    if (isOrder && !code.isEmpty() &&
        _guards.limited(RequestGuards::offerCodes, RequestGuards::clientOf(call.request))) {
        sendJson(call.reply, 429,
                 routeError(QStringLiteral("Too many codes tried. Please wait a few minutes.")));
        co_return;
    }
    const bool saveAddress = routeMember(body, "_save_address") == Json(true);
    const bool marketing = routeMember(body, "_marketing_optin") == Json(true);
    body.erase("_save_address");
    body.erase("_marketing_optin");
    // A posted position isn't kept. The save gets its point separately, as `deliverTo`.
    body.erase("_geo");

    std::optional<GeoPoint> deliverTo;
    if (isOrder)
        deliverTo = co_await _saver.deliveryPoint(data, table, body);

    // The body is moved into the save on the next line, and keepOrderAddress needs the same values
    // afterwards.
    const Json saved = body;
    WebsiteSave save{.table = table,
                     .values = std::move(body),
                     .customer = customer ? std::optional<qint64>(customer->id) : std::nullopt,
                     .optional = optional,
                     .tableNumber = tableNumber,
                     .card = card,
                     .code = code,
                     .usePoints = usePoints,
                     .isOrder = isOrder,
                     .manager = manager,
                     .deliverTo = deliverTo};
    // A refused save throws out of here, so the address and the consent below are stored only
    // after the record has been accepted.
    const AppData::Added added = co_await _saver.saveFromWebsite(data, std::move(save));

    if (customer) {
        if (saveAddress)
            co_await _customers().keepOrderAddress(*customer, tableId, saved);
        if (marketing && _noteConsent)
            co_await _noteConsent(*customer, QStringLiteral("order"));
    }

    if (card) {
        if (isOrder) {
            const std::optional<Json> record = co_await data.row(tableId, added.id, true);
            const FieldSpec* amount = SitePay::paymentField(table);
            // The conditional makes a temporary copy, not a reference into the record, and binding
            // it to `offer` keeps it alive to the end of the block.
            const Json& offer = record ? routeMember(*record, "offer") : Json();
            // Starts above zero so that a record or an amount that can't be read doesn't pass for
            // a free order; it then goes on to the payment.
            qint64 due = 100;
            if (record && amount) {
                const Json& value = routeMember(*record, amount->id);
                if (value.is_number())
                    due = penceOf(value.get<double>());
            }
            // Free needs both an offer on the record and nothing left to pay. An amount of 0
            // without an offer still goes to startPayment. `offer` can be an object only when the
            // record was read, so the dereference of `record` below holds.
            if (offer.is_object() && due <= 0) {
                // A repeated post gets the same answer, but the log entry and the announcement are
                // made only for the first.
                if (added.isNew) {
                    Json entry{{"payment", "Nothing to pay: covered by offers and points"},
                               {"by", "Website"},
                               {"role", "website"}};
                    co_await data.addLog(tableId, added.id, std::move(entry));
                    co_await _saver.noteNew(data, table, added.id);
                }
                Json answer{{"id", added.id}, {"free", true}};
                if (const std::optional<qint64> number = orderNumberOf(*record))
                    answer["number"] = *number;
                sendJson(call.reply, 200, answer);
                co_return;
            }
        }
        // The order isn't announced on this path, and the reply is left to the payment step.
        co_await _pay.startPayment(call, table, added.id, cards);
        co_return;
    }

    bool becameLater = false;
    // The mode "only" has no way to pay later. Anything but "yes" leaves the choice without
    // effect, and the order is saved and announced like any other.
    if (!manager && payChoice == QLatin1String("later") && isPayTable && mode == "yes") {
        // A new order has no card state yet: it is held as awaiting first, so that the switch to paying on
        // collection finds the state it moves from.
        const Json pay = co_await OrderPayState::payOf(data, tableId, added.id);
        if (added.isNew && pay.empty())
            co_await OrderPayState::markAwaiting(data, tableId, added.id);
        becameLater = co_await data.payOnCollection(tableId, added.id, false);
    }
    // A repeat of an order that was already announced is neither new nor switched, so it stays
    // quiet. An order first sent for card payment wasn't announced then; when the visitor posts it
    // again to pay on collection, `becameLater` brings the announcement.
    if (added.isNew || becameLater)
        co_await _saver.noteNew(data, table, added.id);
    Json answer{{"id", added.id}};
    const std::optional<Json> record = co_await data.row(tableId, added.id, true);
    if (record)
        if (const std::optional<qint64> number = orderNumberOf(*record))
            answer["number"] = *number;
    sendJson(call.reply, 200, answer);
}

// Staff never delete here: DELETE and other methods end in the 403 at the bottom. Reads use the
// manager's view of the data and are then narrowed by payment state, by driver and by
// staffRecordView.
QCoro::Task<void> RecordRoutes::withSection(ApiRequest call, TableSpec table, std::optional<qint64> id) {
    AppData& data = *call.data;
    const QString tableId = platform::toQString(table.id);
    const ApiAccess access(data.spec(), call.caller);
    const QByteArray method = call.request.method();
    const QString section = *call.caller.section;
    const Json refused = routeError(kOnlyManagerSentence);
    if (method == "GET") {
        if (!access.mayRead(table.id)) {
            sendJson(call.reply, 403, refused);
            co_return;
        }
        const std::optional<DeliveryShape> shape = DeliveryShape::of(data.spec());
        const bool deliveryTable = shape && shape->table.id == table.id;
        // The driver rule covers the delivery table alone. Any other table that a driver may read
        // is listed without it.
        const bool driverOnly = deliveryTable && section == QLatin1String("driver");
        Deliveries deliveries(data, data.filesDir(), _saver.sharedServices());
        if (!id) {
            AppData::RowsOptions options{.manager = true};
            const QString q = call.request.queryValue(QStringLiteral("q"));
            if (!q.isEmpty())
                options.search = q;
            const std::vector<Json> records = co_await data.rows(tableId, options);
            Json list = Json::array();
            for (const Json& record : records) {
                // Orders whose payment is still open are left out of the list, and a read by id
                // treats them as not found.
                if (awaitsPayment(record))
                    continue;
                if (driverOnly) {
                    // A driver section without a known driver gets an empty list, not an error.
                    if (!call.caller.driver)
                        continue;
                    const bool mine = co_await deliveries.driverMay(record, *call.caller.driver);
                    if (!mine)
                        continue;
                }
                list.push_back(staffRecordView(record));
            }
            sendJson(call.reply, 200, list);
            co_return;
        }
        const std::optional<Json> record = co_await data.row(tableId, *id, true);
        // Same rules as the list. A hidden record is answered with the same 404 as a missing one,
        // so the reply doesn't reveal that it exists.
        bool shown = record && !awaitsPayment(*record);
        if (shown && driverOnly) {
            shown = call.caller.driver.has_value();
            if (shown)
                shown = co_await deliveries.driverMay(*record, *call.caller.driver);
        }
        if (!shown) {
            sendJson(call.reply, 404, routeError(QStringLiteral("Not found")));
            co_return;
        }
        sendJson(call.reply, 200, staffRecordView(*record));
        co_return;
    }
    if (method == "POST") {
        if (!access.mayAdd(table.id)) {
            sendJson(call.reply, 403, refused);
            co_return;
        }
        co_await staffAdd(std::move(call), table);
        co_return;
    }
    if (method == "PUT") {
        if (!id) {
            sendJson(call.reply, 400, routeError(QStringLiteral("Which record?")));
            co_return;
        }
        // The access check is made inside, after the body has been read, because it depends on
        // which fields the change touches.
        co_await staffChange(std::move(call), table, *id);
        co_return;
    }
    sendJson(call.reply, 403, refused);
}

// Adds a record for staff through saveRecord, with the manager flag set. A waiter has to name a
// table first, and the order then becomes a dine-in one whatever type was posted.
QCoro::Task<void> RecordRoutes::staffAdd(ApiRequest call, TableSpec table) {
    AppData& data = *call.data;
    const QString section = *call.caller.section;
    const bool waiter = section == QLatin1String("waiter");
    Json body = co_await RequestGuards::readJson(call.request);
    std::optional<TableQr> qr;
    if (waiter) {
        qr = TableQr::of(data.spec(), true);
        // Null and the empty text both count as no table chosen. Once this check has passed, `qr`
        // is set for every waiter, and the loop over the fields below relies on that.
        const bool chosen = qr && qr->orders.id == table.id && !routeMember(body, qr->link.id).is_null() &&
                            routeMember(body, qr->link.id) != Json("");
        if (!chosen) {
            sendJson(call.reply, 400, routeError(QStringLiteral("Choose the table first.")));
            co_return;
        }
        body[qr->typeField.id] = qr->dineIn;
        // Only when the table has a `name` field and it was left blank: if tableName gives "12",
        // the order is saved under "Table 12".
        if (table.fieldNamed("name") &&
            platform::ecma::trim(routeText(routeMember(body, "name"))).isEmpty()) {
            const Json link = routeMember(body, qr->link.id);
            const QString name = co_await data.tableName(link);
            body["name"] = platform::toStdString(QStringLiteral("Table ") + name);
        }
    }
    QSet<QString> optional;
    for (const FieldSpec& field : table.fields) {
        // The phone is optional for all staff. For a waiter everything else is too, except the
        // order lines and the table link, which keep their own requirement.
        const bool lines = field.type == "links" && field.qty;
        if (field.type == "phone" || (waiter && !lines && field.id != qr->link.id))
            optional.insert(platform::toQString(field.id));
    }
    SaveOptions options{
        .ids = true, .noted = NotedBy{.by = call.caller.byName, .role = section}, .optional = optional};
    const QString via = waiter ? QStringLiteral("waiter") : QStringLiteral("counter");
    const SaveResult saved =
        co_await _saver.saveRecord(data, table, std::move(body), true, via, std::move(options));
    sendJson(call.reply, 200, Json{{"id", saved.id}});
}

// Checks run from the cheapest to the one with an effect: the fields touched, the record, the
// driver's right to it, then the claim. The record is updated only after all of them have passed.
QCoro::Task<void> RecordRoutes::staffChange(ApiRequest call, TableSpec table, qint64 id) {
    AppData& data = *call.data;
    const QString tableId = platform::toQString(table.id);
    const QString section = *call.caller.section;
    const Json body = co_await RequestGuards::readJson(call.request);
    const ApiAccess access(data.spec(), call.caller);
    if (const std::optional<QString> refusal = access.changeRefusal(table.id, body)) {
        sendJson(call.reply, 403, routeError(*refusal));
        co_return;
    }
    const std::optional<Json> record = co_await data.row(tableId, id, true);
    if (!record) {
        sendJson(call.reply, 404, routeError(QStringLiteral("Not found")));
        co_return;
    }
    if (section == QLatin1String("driver")) {
        // "Delivery" and "For delivery" both pass, in any letter case; an order for collection
        // doesn't.
        if (!routeText(routeMember(*record, "type"))
                 .contains(QStringLiteral("deliver"), Qt::CaseInsensitive)) {
            sendJson(call.reply, 403, routeError(QStringLiteral("Drivers move deliveries only.")));
            co_return;
        }
        Deliveries deliveries(data, data.filesDir(), _saver.sharedServices());
        bool mine = false;
        if (call.caller.driver)
            mine = co_await deliveries.driverMay(*record, *call.caller.driver);
        if (!mine) {
            sendJson(call.reply, 403, routeError(QStringLiteral("That delivery isn’t yours.")));
            co_return;
        }
        std::optional<DeliveryError> failed;
        try {
            // The claim comes before the update, so a delivery that can't be claimed keeps its old
            // values. `mine` is true only with a known driver, so the dereference holds.
            co_await deliveries.claim(id, *call.caller.driver);
        } catch (const DeliveryError& error) {
            failed = error;
        }
        if (failed) {
            Json answer = routeError(failed->message());
            if (failed->code())
                answer["code"] = platform::toStdString(*failed->code());
            sendJson(call.reply, failed->statusCode(), answer);
            co_return;
        }
    }
    // Passes the same last argument as the manager's own changes, so changeRefusal above is what
    // keeps staff to the fields of their section.
    co_await data.update(tableId, id, body, true);
    if (routeGiven(body, "status") || routeGiven(body, "payment")) {
        Json entry = Json::object();
        if (routeGiven(body, "status"))
            entry["status"] = body["status"];
        if (routeGiven(body, "payment"))
            entry["payment"] = body["payment"];
        entry["by"] = platform::toStdString(call.caller.byName);
        entry["role"] = platform::toStdString(section);
        co_await data.addLog(tableId, id, std::move(entry));
    }
    queueLocate(_saver.services(), _saver.live(), data, tableId, id);
    sendJson(call.reply, 200, Json{{"ok", true}});
}

} // namespace harlune
