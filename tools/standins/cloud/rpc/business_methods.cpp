// The business front's order methods of the remote link: the orders and bookings of the hosted engine's
// first ordering app with their shape, a status change, and the answer to an order that waits for the
// business. Read and written through the app's own data layer, so the engine's rules for records hold.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace business_rows {

namespace fields = platform::fields;

// Four hours is 14,400,000 ms. recordOf compares strictly, so an open record of exactly that age
// is still fresh and one a minute older is stale.
constexpr qint64 kStaleMs = 4LL * 60 * 60 * 1000;

// The app whose orders the business front shows, with its data layer.
struct OrderingApp {
    qint64 id = 0;
    QString name{};
    // Shared ownership, so the data layer stays alive while a method that holds this struct is
    // suspended in a read or an update.
    std::shared_ptr<harlune::AppData> data{};
};

harlune::AppsManager& appsOf(RpcCall& call) {
    // The cast on a pointer gives null for another kind of model, which becomes a readable refusal
    // instead of a std::bad_cast.
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// The given app when it takes orders or bookings, else the first one that does; none when there is none.
std::optional<OrderingApp> orderingApp(RpcCall& call, std::optional<qint64> wanted = std::nullopt) {
    harlune::AppsManager& apps = appsOf(call);
    for (const harlune::BuiltApp& app : apps.apps()) {
        // A wanted id above zero confines the search to that app: with 7 wanted and app 7 taking
        // no orders, the result is none. An absent, zero or negative id leaves the choice to list
        // order.
        if (wanted && *wanted > 0 && app.id() != *wanted)
            continue;
        const harlune::AppSpec spec = app.spec();
        const harlune::StaffAccess access(spec);
        if (!access.ordersTable() && !access.bookingsTable())
            continue;
        // An app without a data layer is passed over and the search goes on, so a returned
        // OrderingApp has non-null data and callers use it unchecked.
        std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id());
        if (data)
            return OrderingApp{app.id(), QString::fromStdString(app.name()), std::move(data)};
    }
    return std::nullopt;
}

// For methods that act on a record and can't go on without an app. businessOrders calls
// orderingApp directly instead, because it has an empty answer to give.
OrderingApp requireOrderingApp(RpcCall& call, std::optional<qint64> wanted = std::nullopt) {
    std::optional<OrderingApp> app = orderingApp(call, wanted);
    if (!app)
        throw platform::UserError(QStringLiteral("This business doesn’t take orders yet."));
    return std::move(*app);
}

// Options come back in the order the table declares them. A table with no status field gives an
// empty list, which makes setOrderStatus refuse whatever status it is sent.
QStringList statusesOf(const harlune::TableSpec& table) {
    QStringList statuses;
    if (const harlune::FieldSpec* status = table.fieldNamed("status")) {
        for (const std::string& option : status->options)
            statuses << QString::fromStdString(option);
    }
    return statuses;
}

// The pattern is unanchored and ignores case, so "Completed" matches through "complete". Both the
// stale test and the finished_statuses list use it, so a new word here changes both. It is built
// once, on first use.
const QRegularExpression& finishingWords() {
    static const QRegularExpression words(QStringLiteral("collected|done|delivered|served|finished|complete"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

Json texts(const QStringList& list) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(text.toStdString());
    return out;
}

QString textOf(const Json& view, const char* key) {
    return fields::trimmed(fields::textForm(fields::member(view, key)));
}

// A money value (pounds, as a number or numeric text) in whole pence; 0 when it is none.
qint64 penceOf(const Json& value) {
    double pounds = 0;
    if (value.is_number())
        pounds = value.get<double>();
    else if (value.is_string())
        pounds = fields::textForm(value).remove(u'£').toDouble();
    // Text that is no number converts to 0 and ends here with negative amounts. The finite check
    // must come before llround, whose result is unspecified for infinity or NaN.
    if (!std::isfinite(pounds) || pounds <= 0)
        return 0;
    // Rounding matters because pounds are binary fractions: "£4.35" times 100 comes to just under
    // 435, and a plain cast would give 434 pence.
    return static_cast<qint64>(std::llround(pounds * 100));
}

// The linked dishes' names by id, from the table the order's items field links to.
using DishNames = QHash<qint64, QString>;

// Each line's name is the first non-empty one of the item's own name, its label, the linked dish's
// name, and "#" with the id. With dish 7 named "Soup", {"id": 7, "qty": 2} becomes 2 of "Soup".
// Entries that aren't objects are dropped, so there can be fewer lines than items.
Json itemLines(const Json& items, const DishNames& names) {
    Json lines = Json::array();
    if (!items.is_array())
        return lines;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        const Json& qty = fields::member(item, "qty");
        QString name = textOf(item, "name");
        if (name.isEmpty())
            name = textOf(item, "label");
        const Json& id = fields::member(item, "id");
        // An id missing from the hash yields an empty string, which lets the "#" form below take
        // over.
        if (name.isEmpty() && id.is_number_integer())
            name = names.value(id.get<qint64>());
        if (name.isEmpty())
            name = QStringLiteral("#") + textOf(item, "id");
        // A quantity that is missing or isn't a number counts as one.
        lines.push_back(Json{{"qty", qty.is_number() ? qty : Json(1)}, {"name", name.toStdString()}});
    }
    return lines;
}

// One record as the section home reads it.
Json recordOf(const harlune::TableSpec& table, const Json& view, bool orders, const QStringList& statuses,
              qint64 nowMs, const DishNames& names) {
    Json record = Json::object();
    record["id"] = fields::member(view, "id");
    record["table"] = table.id;
    const QString name = textOf(view, "name");
    const Json& number = fields::member(view, "order_no");
    // Order 12 with the name "Table 4" is titled "#12 · Table 4", and just "#12" without a name. A
    // record with neither number nor name gets no title key.
    if (number.is_number_integer())
        record["title"] = ("#" + QString::number(number.get<qint64>()) +
                           (name.isEmpty() ? QString() : QStringLiteral(" · ") + name))
                              .toStdString();
    else if (!name.isEmpty())
        record["title"] = name.toStdString();
    const QString created = textOf(view, "created_at");
    if (!created.isEmpty())
        record["created"] = created.toStdString();
    const QString status = textOf(view, "status");
    // Set even when empty, unlike the optional keys around it, which are left out when they have
    // no value.
    record["status"] = status.toStdString();
    const QString type = textOf(view, "type");
    if (!type.isEmpty())
        record["type"] = type.toStdString();
    const Json& accept = fields::member(view, "accept");
    if (accept.is_object())
        record["acceptance"] = accept;
    const Json& pay = fields::member(view, "pay");
    // The string test also proves that the key exists, which the const lookup by key relies on.
    if (pay.is_object() && fields::member(pay, "status").is_string())
        record["payment_status"] = pay["status"];
    const QDateTime at = QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm"));
    // A creation time that doesn't fit the format is invalid and makes the record not stale.
    // Cancelled records are tested separately from the finishing words, so that a cancelled status
    // isn't offered among finished_statuses.
    record["stale"] = at.isValid() && nowMs - at.toMSecsSinceEpoch() > kStaleMs &&
                      !finishingWords().match(status).hasMatch() &&
                      !status.contains(QLatin1String("cancel"), Qt::CaseInsensitive);
    record["items"] = itemLines(fields::member(view, "items"), names);
    const QString notes = textOf(view, "notes");
    if (!notes.isEmpty())
        record["notes"] = notes.toStdString();
    const QString phone = textOf(view, "phone");
    if (!phone.isEmpty())
        record["phone"] = phone.toStdString();
    Json details = Json::array();
    const QString payment = textOf(view, "payment");
    if (!payment.isEmpty())
        details.push_back(Json::array({"Payment", payment.toStdString()}));
    for (const harlune::FieldSpec& field : table.fields) {
        static const QStringList shown{QStringLiteral("name"),   QStringLiteral("phone"),
                                       QStringLiteral("status"), QStringLiteral("notes"),
                                       QStringLiteral("items"),  QStringLiteral("type"),
                                       QStringLiteral("payment")};
        // These fields have their own keys in the record or, for payment, a row added above;
        // listing them again would show them twice.
        if (shown.contains(QString::fromStdString(field.id)))
            continue;
        const QString value = textOf(view, field.id.c_str());
        // Objects and arrays are left out, since a detail row is a label with one plain text
        // value.
        if (!value.isEmpty() && !fields::member(view, field.id.c_str()).is_structured())
            details.push_back(Json::array({field.label, value.toStdString()}));
    }
    record["details"] = std::move(details);
    const Json& driver = fields::member(view, "_driver");
    if (driver.is_object() && !textOf(driver, "id").isEmpty())
        record["driver"] =
            Json{{"id", textOf(driver, "id").toStdString()}, {"name", textOf(driver, "name").toStdString()}};
    if (orders) {
        // Paid at the counter unless a card payment was taken online or the cash is in.
        const bool inPerson = !pay.is_object() && payment != QLatin1String("Paid card");
        // Cash already paid still counts as in person; it is the amount left that drops to zero.
        // For a total of "£12.50" with no online payment, an unpaid order leaves 1250 pence, while
        // "Paid cash" and "Paid card" both leave 0.
        record["pay_in_person"] = inPerson;
        QStringList finishing;
        for (const QString& listed : statuses) {
            if (finishingWords().match(listed).hasMatch())
                finishing << listed;
        }
        record["finished_statuses"] = texts(finishing);
        record["in_person_left_pence"] =
            inPerson && payment != QLatin1String("Paid cash") ? penceOf(fields::member(view, "total")) : 0;
    }
    return record;
}

QCoro::Task<Json> recordsOf(std::shared_ptr<harlune::AppData> data, const harlune::TableSpec* table,
                            bool orders, qint64 nowMs) {
    Json out = Json::array();
    // A null table means the app has no such kind of record, and the caller gets an empty array.
    if (!table)
        co_return out;
    // Copied before the first suspension, so the rest of the coroutine doesn't depend on the
    // caller's pointer.
    const harlune::TableSpec copy = *table;
    harlune::AppData::RowsOptions options;
    options.manager = true;
    // The same options serve the linked table below, so each of the two reads asks for at most 500
    // rows.
    options.limit = 500;
    auto reading = data->rows(QString::fromStdString(copy.id), options);
    const std::vector<Json> views = co_await std::move(reading);
    DishNames names;
    const harlune::FieldSpec* items = copy.fieldNamed("items");
    // Names are looked up only when the items field links to a table that the spec really has;
    // otherwise the hash stays empty and itemLines relies on what the items carry.
    if (items && items->link && data->spec().table(*items->link)) {
        const harlune::TableSpec& dishes = *data->spec().table(*items->link);
        auto listing = data->rows(QString::fromStdString(dishes.id), options);
        const std::vector<Json> rows = co_await std::move(listing);
        // The linked table's first declared field is taken as the dish's name, whatever its id is.
        const std::string first = dishes.fields.empty() ? std::string("name") : dishes.fields.front().id;
        for (const Json& row : rows) {
            const Json& id = fields::member(row, "id");
            if (id.is_number_integer())
                names.insert(id.get<qint64>(), textOf(row, first.c_str()));
        }
    }
    const QStringList statuses = statusesOf(copy);
    for (const Json& view : views)
        out.push_back(recordOf(copy, view, orders, statuses, nowMs, names));
    co_return out;
}

QCoro::Task<Json> businessOrders(RpcCall& call) {
    std::optional<OrderingApp> app = orderingApp(call);
    // With no ordering app the answer keeps the same four keys, all empty, so a reader needs no
    // separate case for it.
    if (!app)
        co_return Json{
            {"app", ""}, {"shape", Json::object()}, {"orders", Json::array()}, {"bookings", Json::array()}};
    // The spec and the access object live in this coroutine's frame, so the table pointers taken
    // from them last through both reads below.
    const harlune::AppSpec spec = app->data->spec();
    const harlune::StaffAccess access(spec);
    const harlune::TableSpec* orders = access.ordersTable();
    const harlune::TableSpec* bookings = access.bookingsTable();
    // A key appears here only for a table the app has. That tells an app without bookings from one
    // whose bookings list is merely empty.
    Json shape = Json::object();
    if (orders)
        shape["orders"] = Json{{"statuses", texts(statusesOf(*orders))}};
    if (bookings)
        shape["bookings"] = Json{{"title", bookings->title}, {"statuses", texts(statusesOf(*bookings))}};
    // Taken once from the app's own clock, so orders and bookings are judged stale against the
    // same moment.
    const qint64 nowMs = app->data->now().toMSecsSinceEpoch();
    auto orderList = recordsOf(app->data, orders, true, nowMs);
    Json orderRecords = co_await std::move(orderList);
    auto bookingList = recordsOf(app->data, bookings, false, nowMs);
    Json bookingRecords = co_await std::move(bookingList);
    co_return Json{{"app", app->name.toStdString()},
                   {"shape", std::move(shape)},
                   {"orders", std::move(orderRecords)},
                   {"bookings", std::move(bookingRecords)}};
}

// The orders or bookings table named by "table"; refused for any other.
const harlune::TableSpec& orderTable(const OrderingApp& app, const QString& name) {
    // Both methods that change a record come through here before they read or write a row, which
    // keeps a table name from the call confined to these two tables.
    const harlune::AppSpec& spec = app.data->spec();
    const harlune::StaffAccess access(spec);
    for (const harlune::TableSpec* table : {access.ordersTable(), access.bookingsTable()}) {
        if (table && QString::fromStdString(table->id) == name)
            return *table;
    }
    throw platform::UserError(QStringLiteral("That isn’t a table of orders or bookings."));
}

QCoro::Task<Json> setOrderStatus(RpcCall& call) {
    const QString tableName = namedString(call, "table");
    const qint64 id = namedInt(call, "id");
    const QString status = namedString(call, "status");
    OrderingApp app = requireOrderingApp(call);
    const harlune::TableSpec& table = orderTable(app, tableName);
    // The match is exact, case included: "ready" is refused when the option is "Ready".
    if (!statusesOf(table).contains(status))
        throw platform::UserError(QStringLiteral("That status isn’t one of this table’s."));
    // The row is read first so that a missing record is answered with the not_found code before an
    // update is tried.
    auto reading = app.data->row(tableName, id, true);
    const std::optional<Json> found = co_await std::move(reading);
    if (!found)
        throw RpcError(QStringLiteral("That order isn’t there any more."), QStringLiteral("not_found"));
    auto updating = app.data->update(tableName, id, Json{{"status", status.toStdString()}});
    co_await std::move(updating);
    co_return Json{{"ok", true}, {"status", status.toStdString()}};
}

QCoro::Task<Json> answerOrder(RpcCall& call) {
    const QString tableName = namedString(call, "table");
    const qint64 id = namedInt(call, "id");
    const bool accepted = namedBool(call, "accepted");
    // A reason is optional and only read when declining.
    static_cast<void>(optNamedString(call, "reason"));
    OrderingApp app = requireOrderingApp(call);
    // Called for its check alone: it throws for a table that holds neither orders nor bookings.
    orderTable(app, tableName);
    auto reading = app.data->row(tableName, id, true);
    const std::optional<Json> found = co_await std::move(reading);
    if (!found)
        throw RpcError(QStringLiteral("That order isn’t there any more."), QStringLiteral("not_found"));
    const Json& accept = fields::member(*found, "accept");
    // Anything but the exact text "waiting" is refused, so an order that never asked for an answer
    // gets the same "decided" code as one already answered.
    if (fields::member(accept, "state") != Json("waiting"))
        throw RpcError(QStringLiteral("This was decided already."), QStringLiteral("decided"));
    const char* key = accepted ? "accept_status" : "decline_status";
    // The next status comes from the order's own accept object, not from the caller. If
    // accept_status is "Preparing", accepting writes "Preparing"; if the text is empty, nothing is
    // written and the answer is still ok.
    const QString next = fields::textForm(fields::member(accept, key));
    if (!next.isEmpty()) {
        auto updating = app.data->update(tableName, id, Json{{"status", next.toStdString()}});
        co_await std::move(updating);
    }
    co_return Json{{"ok", true}, {"accepted", accepted}};
}

} // namespace business_rows

// These strings are the names callers use, so renaming one breaks its callers. Assigning by key
// replaces an entry already registered under the same name.
void addBusinessMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.orders")] = business_rows::businessOrders;
    methods[QStringLiteral("business.setOrderStatus")] = business_rows::setOrderStatus;
    methods[QStringLiteral("business.answerOrder")] = business_rows::answerOrder;
}

} // namespace cloud_standin
