// Placing the basket a guest confirmed at the table: priced afresh from the menu, saved as a dine-in order
// of that table with the site's offers, its kitchen prints queued before the answer.
#include "harlune_apps/table_chat/table_chat.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/new_record_notice.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/order_apps/order_tickets.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace harlune {

namespace {

// The orders table's free-text field for the kitchen, or nullptr.
const FieldSpec* tableOrderKitchenNoteField(const TableSpec& table) {
    // Built once and reused for later orders. It matches anywhere in the id or the label, in
    // either case, so "kitchen_notes" and "Special requests" both qualify.
    static const QRegularExpression words(QStringLiteral("note|request|kitchen"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The first match in field order wins. Manager-only fields are passed over, so a guest's words
    // don't land in a field kept for staff.
    for (const FieldSpec& field : table.fields)
        if (field.type == "longtext" && !field.managerOnly &&
            words.match(platform::toQString(field.id + " " + field.label)).hasMatch())
            return &field;
    return nullptr;
}

Json tableOrderError(const QString& sentence) {
    return Json{{"error", platform::toStdString(sentence)}};
}

} // namespace

// Refusals come in a fixed order, all before anything is saved: 403 for the table, 503 when
// paused, 404 when the menu has no order field, 400 for an empty basket. The parameters are taken
// by value because the coroutine still uses them after it suspends.
QCoro::Task<std::pair<int, Json>> TableChat::placeTableOrder(QString number, Json items, QString key,
                                                             Json notes, QString origin) {
    // The key is checked first, so a request without a valid one learns nothing about whether the
    // site is paused or what it sells.
    const std::optional<RequestTable> table = co_await _menu.tableOf(number, key);
    if (!table)
        co_return std::pair<int, Json>{
            403, tableOrderError(QStringLiteral(
                     "This table’s code doesn’t work any more. Please ask a member of staff."))};
    AppData& data = _server.data;
    // A copy, so the layout stays the same for this order across the waits below.
    const AppSpec spec = data.spec();
    const QString site = platform::toQString(spec.name);
    if (_server.paused)
        co_return std::pair<int, Json>{
            503, tableOrderError(site + QStringLiteral(" isn’t taking orders right now."))};
    const FieldSpec* dishField = TableMenu::dishLinkField(table->q, MarketCatalog::menuTable(spec));
    if (!dishField)
        co_return std::pair<int, Json>{
            404, tableOrderError(
                     QStringLiteral("This menu can’t be ordered from here: please ask a member of staff."))};
    const std::string dishFieldId = dishField->id;
    const TablePay pay = co_await _menu.tablePay();
    // tableOf accepts a number with outer spaces, so it is trimmed here too; the basket and the
    // answer then both carry "7" for " 7 ".
    const QString trimmedNumber = platform::fields::trimmed(number);
    // The menu is read again for this order, so a dish or price changed since the guest saw the
    // basket counts as it stands now.
    const std::vector<Json> dishes = co_await _menu.menuDishes(origin);
    Json request = Json::object();
    request["items"] = std::move(items);
    request["notes"] = std::move(notes);
    const Json basket = _menu.basket(dishes, request, table->label, trimmedNumber, pay);
    // The basket may end up with no lines even when the request named some. Its "problems", when
    // present, go back to the guest in place of a saved order.
    if (basket["items"].empty()) {
        Json refusal = tableOrderError(QStringLiteral("Choose at least one dish from the menu."));
        if (basket.contains("problems"))
            refusal["problems"] = basket["problems"];
        co_return std::pair<int, Json>{400, std::move(refusal)};
    }

    const TableSpec& orders = table->q.orders;
    Json record = Json::object();
    Json lines = Json::array();
    // Only the id, quantity, options and note go into the record. Names and prices stay in the
    // basket, which the answer below uses.
    for (const Json& line : basket["items"]) {
        Json entry = Json::object();
        entry["id"] = line["id"];
        entry["qty"] = line["qty"];
        if (line.contains("options") && line["options"].is_array())
            entry["options"] = line["options"];
        if (line.contains("note"))
            entry["note"] = line["note"];
        lines.push_back(std::move(entry));
    }
    record[dishFieldId] = std::move(lines);
    record[table->q.typeField.id] = table->q.dineIn;
    // The order points at the table's record by id, not by the number the guest sent.
    record[table->q.link.id] = table->row["id"];
    // Both halves are needed: a field to hold the notes and notes in the basket. Otherwise the
    // record goes without that field.
    if (const FieldSpec* noteField = tableOrderKitchenNoteField(orders);
        noteField && basket.contains("notes"))
        record[noteField->id] = basket["notes"];
    // A label field that is one of the fields above keeps their value.
    const std::string labelField = SpecQueries::labelField(orders);
    if (!labelField.empty() && orders.fieldNamed(labelField) && !record.contains(labelField))
        record[labelField] = platform::toStdString(table->label);

    AddOptions options;
    options.ids = true;
    options.via = QStringLiteral("table");
    // This record is built without contact details, so phone and email fields are named as
    // optional for this save.
    for (const FieldSpec& field : orders.fields)
        if (field.type == "phone" || field.type == "email")
            options.optional.insert(platform::toQString(field.id));
    OfferAsk ask;
    ask.card = pay.card;
    Offers offers(data);
    const QString ordersId = platform::toQString(orders.id);
    const OfferedOrder saved = co_await offers.addOrder(ordersId, std::move(record), std::nullopt,
                                                        std::move(ask), std::move(options));
    const qint64 id = saved.added.id;

    // Read back after saving, because the discount and the order number are taken from the stored
    // record. If the row can't be read, the discount stays 0 and the answer has no "number".
    const std::optional<Json> view = co_await data.row(ordersId, id, true);
    qint64 discount = 0;
    if (view) {
        const Json& offer = platform::fields::member(*view, "offer");
        // A discount that is missing or not a number leaves the amount at 0, and a fraction of a
        // penny is cut off.
        const Json& off = platform::fields::member(offer, "discount_pence");
        if (off.is_number())
            discount = platform::fields::truncatedInteger(off);
    }
    const qint64 totalPence = basket["total_pence"].get<qint64>();
    Json answer = Json::object();
    answer["id"] = id;
    if (view)
        if (const std::optional<qint64> dailyNumber = orderNumberOf(*view))
            answer["number"] = *dailyNumber;
    answer["table"] = platform::toStdString(trimmedNumber);
    answer["table_label"] = platform::toStdString(table->label);
    answer["place"] = spec.name;
    Json answered = Json::array();
    for (const Json& line : basket["items"]) {
        Json entry = Json::object();
        entry["name"] = line["name"];
        entry["qty"] = line["qty"];
        entry["price_pence"] = line["price_pence"];
        if (line.contains("note"))
            entry["note"] = line["note"];
        answered.push_back(std::move(entry));
    }
    answer["items"] = std::move(answered);
    // A discount of at least 1 can only come from view, so *view is valid in this branch. With
    // 2500 pence and 250 off, "total_pence" is 2250 and "total" is 22.5. The item prices in the
    // answer stay those before the discount.
    if (discount >= 1) {
        // The due amount as a number of pounds, made once from whole pence.
        answer["total"] = double(totalPence - discount) / 100.0;
        answer["total_pence"] = totalPence - discount;
        answer["discount_pence"] = discount;
        answer["offers"] = platform::fields::member(platform::fields::member(*view, "offer"), "offers");
    } else {
        // With no discount, the basket's own total is passed on instead of being calculated again.
        answer["total"] = basket["total"];
        answer["total_pence"] = totalPence;
    }
    answer["currency"] = basket["currency"];
    answer["pay"] = basket["pay"];

    // A repeat of an order just saved answers with that order and does not print it again.
    if (saved.added.isNew) {
        // Awaited before the return, so the new order has been announced by the time the guest
        // gets the 200.
        co_await announceNew(orders, id, data);
        queueLocate(_server.deliveryServices.get(), _server.data, data, ordersId, id);
    }
    co_return std::pair<int, Json>{200, std::move(answer)};
}

} // namespace harlune
