// The order history of the remote link: the hosted engine's ordering app's orders and bookings, newest
// first, a page at a time, searched and filtered by where they came from; and a receipt photo the engine
// kept for a delivery, as base64 text in "data". Read through the app's own data layer.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/order_source.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace history_rows {

namespace fields = platform::fields;

// Orders a page; the client asks for the next one with the page's "next" as "before".
constexpr qint64 kPageSize = 20;

harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// The data of the first app that takes orders or bookings; none when no app does.
std::shared_ptr<harlune::AppData> orderingData(harlune::AppsManager& apps) {
    for (const harlune::BuiltApp& app : apps.apps()) {
        const harlune::AppSpec spec = app.spec();
        const harlune::StaffAccess access(spec);
        if (!access.ordersTable() && !access.bookingsTable())
            continue;
        if (std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id()))
            return data;
    }
    return nullptr;
}

QString textOf(const Json& view, const char* key) {
    return fields::trimmed(fields::textForm(fields::member(view, key)));
}

struct Entry {
    QString created{};
    qint64 id = 0;
    Json record{};
    // What the search looks in: the title, the items' names and the phone, in lower case.
    QString searched{};
};

// The names of the dishes an order's items link to, by id.
using DishNames = QHash<qint64, QString>;

Entry entryOf(const harlune::TableSpec& table, const Json& view, qint64 appId, const DishNames& dishes) {
    Entry entry;
    Json& record = entry.record;
    const Json& id = fields::member(view, "id");
    entry.id = id.is_number_integer() ? id.get<qint64>() : 0;
    record["id"] = id;
    record["table"] = table.id;
    record["app_id"] = appId;
    const QString name = textOf(view, "name");
    const Json& number = fields::member(view, "order_no");
    QString title = name;
    if (number.is_number_integer())
        title = QStringLiteral("#") + QString::number(number.get<qint64>()) +
                (name.isEmpty() ? QString() : QStringLiteral(" · ") + name);
    if (!title.isEmpty())
        record["title"] = platform::toStdString(title);
    for (const char* key : {"type", "status"}) {
        if (const QString value = textOf(view, key); !value.isEmpty())
            record[key] = platform::toStdString(value);
    }
    // The manager's view names the stored channel "via"; the engine reads the source from it and the
    // receipt, as its reports do.
    record["from"] = std::string(harlune::OrderSource::of(view).id());
    const Json& receipt = fields::member(view, "_receipt");
    if (const QString state = textOf(receipt, "state"); !state.isEmpty())
        record["receipt"] = platform::toStdString(state);
    if (const Json& problems = fields::member(receipt, "problems"); problems.is_array())
        record["problems"] = problems;
    record["photos"] = static_cast<qint64>(harlune::receiptPhotosOf(view).size());
    entry.created = textOf(view, "created_at");
    if (!entry.created.isEmpty())
        record["created"] = platform::toStdString(entry.created);
    Json items = Json::array();
    QStringList names;
    if (const Json& listed = fields::member(view, "items"); listed.is_array()) {
        for (const Json& item : listed) {
            if (!item.is_object())
                continue;
            QString itemName = textOf(item, "name");
            if (itemName.isEmpty())
                itemName = textOf(item, "label");
            if (const Json& dish = fields::member(item, "id"); itemName.isEmpty() && dish.is_number_integer())
                itemName = dishes.value(dish.get<qint64>());
            const Json& qty = fields::member(item, "qty");
            items.push_back(
                Json{{"qty", qty.is_number() ? qty : Json(1)}, {"name", platform::toStdString(itemName)}});
            names << itemName;
        }
    }
    record["items"] = std::move(items);
    const QString phone = textOf(view, "phone");
    if (!phone.isEmpty())
        record["phone"] = platform::toStdString(phone);
    Json details = Json::array();
    if (const QString notes = textOf(view, "notes"); !notes.isEmpty())
        details.push_back(Json::array({"Notes", platform::toStdString(notes)}));
    if (!phone.isEmpty())
        details.push_back(Json::array({"Phone", platform::toStdString(phone)}));
    record["details"] = std::move(details);
    entry.searched =
        (title + QLatin1Char('\n') + names.join(QLatin1Char('\n')) + QLatin1Char('\n') + phone).toLower();
    return entry;
}

QCoro::Task<DishNames> dishNamesOf(std::shared_ptr<harlune::AppData> data, harlune::TableSpec table) {
    DishNames names;
    const harlune::FieldSpec* items = table.fieldNamed("items");
    const harlune::TableSpec* dishes = items && items->link ? data->spec().table(*items->link) : nullptr;
    if (!dishes || dishes->fields.empty())
        co_return names;
    const std::string dishTable = dishes->id;
    const std::string nameField = dishes->fields.front().id;
    harlune::AppData::RowsOptions options;
    options.manager = true;
    options.limit = 5000;
    auto reading = data->rows(QString::fromStdString(dishTable), options);
    const std::vector<Json> rows = co_await std::move(reading);
    for (const Json& row : rows) {
        if (const Json& id = fields::member(row, "id"); id.is_number_integer())
            names.insert(id.get<qint64>(), textOf(row, nameField.c_str()));
    }
    co_return names;
}

QCoro::Task<std::vector<Entry>> entriesOf(std::shared_ptr<harlune::AppData> data,
                                          const harlune::TableSpec* table) {
    std::vector<Entry> entries;
    if (!table)
        co_return entries;
    const harlune::TableSpec copy = *table;
    auto naming = dishNamesOf(data, copy);
    const DishNames dishes = co_await std::move(naming);
    harlune::AppData::RowsOptions options;
    options.manager = true;
    options.limit = 5000;
    auto reading = data->rows(QString::fromStdString(copy.id), options);
    const std::vector<Json> views = co_await std::move(reading);
    for (const Json& view : views)
        entries.push_back(entryOf(copy, view, data->appId(), dishes));
    co_return entries;
}

QCoro::Task<Json> orderHistory(RpcCall& call) {
    const std::optional<qint64> before = optNamedInt(call, "before");
    const QString search = fields::trimmed(optNamedString(call, "search").value_or(QString())).toLower();
    const std::optional<QString> source = optNamedString(call, "source");
    if (before && *before < 0)
        throw platform::UserError(QStringLiteral("\"before\" must not be negative."));
    std::shared_ptr<harlune::AppData> data = orderingData(appsOf(call));
    if (!data)
        co_return Json{{"orders", Json::array()}, {"more", false}};
    const harlune::AppSpec spec = data->spec();
    const harlune::StaffAccess access(spec);
    auto orderReading = entriesOf(data, access.ordersTable());
    std::vector<Entry> entries = co_await std::move(orderReading);
    auto bookingReading = entriesOf(data, access.bookingsTable());
    std::vector<Entry> bookings = co_await std::move(bookingReading);
    entries.insert(entries.end(), std::make_move_iterator(bookings.begin()),
                   std::make_move_iterator(bookings.end()));
    std::vector<Entry> kept;
    for (Entry& entry : entries) {
        if (!search.isEmpty() && !entry.searched.contains(search))
            continue;
        if (source) {
            const bool toCheck = *source == u"needs_look";
            const QString wanted = toCheck ? textOf(entry.record, "receipt") : textOf(entry.record, "from");
            if (wanted != (toCheck ? QStringLiteral("needs_look") : *source))
                continue;
        }
        kept.push_back(std::move(entry));
    }
    // Newest first; the same minute keeps the later record first.
    std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) {
        return a.created != b.created ? a.created > b.created : a.id > b.id;
    });
    // The cursor is the place of the page's first record in that order.
    const qint64 start = std::min<qint64>(before.value_or(0), static_cast<qint64>(kept.size()));
    const qint64 end = std::min<qint64>(start + kPageSize, static_cast<qint64>(kept.size()));
    Json orders = Json::array();
    for (qint64 i = start; i < end; ++i)
        orders.push_back(std::move(kept[static_cast<std::size_t>(i)].record));
    Json answer{{"orders", std::move(orders)}, {"more", end < static_cast<qint64>(kept.size())}};
    if (end < static_cast<qint64>(kept.size()))
        answer["next"] = end;
    co_return answer;
}

QCoro::Task<Json> receiptPhoto(RpcCall& call) {
    const qint64 order = namedInt(call, "order");
    // Numbered from 0, as the engine counts them; none given is the first.
    const qint64 photo = optNamedInt(call, "n").value_or(0);
    if (photo < 0)
        throw RpcError(QStringLiteral("There’s no such photo."), QStringLiteral("not_found"));
    harlune::AppsManager& apps = appsOf(call);
    std::shared_ptr<harlune::AppData> data = orderingData(apps);
    if (!data)
        throw platform::UserError(QStringLiteral("This business doesn’t take orders yet."));
    // The app's own deliveries know the folder its receipt photos are kept in.
    std::shared_ptr<harlune::Deliveries> deliveries = apps.deliveriesOf(data->appId());
    auto reading = deliveries->receiptPhoto(order, photo, std::nullopt);
    const harlune::Deliveries::ReceiptPhoto kept = co_await std::move(reading);
    co_return Json{{"data", kept.bytes.toBase64().toStdString()}};
}

} // namespace history_rows

void addHistoryMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.orderHistory")] = history_rows::orderHistory;
    methods[QStringLiteral("receipts.photo")] = history_rows::receiptPhoto;
}

} // namespace cloud_standin
