#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_core/data/db.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace harlune::testing {

// A small restaurant: a menu with categories, a drinks list without one, and orders customers add to
// with dish lines, a status, contact details and an order type.
inline const char* const kOffersSite = R"({"name": "Harbour Kitchen", "site": {"delivery_fee": "2.5"},
  "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "choice", "options": ["Starters", "Mains", "Cakes", "Coffee"]},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "drinks", "title": "Drinks", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "drinks", "label": "Drinks", "type": "links", "link": "drinks", "qty": true},
     {"id": "type", "label": "Order type", "type": "choice", "options": ["Collection", "Delivery", "Table"]},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "email", "label": "Email", "type": "email"},
     {"id": "status", "label": "Status", "type": "choice",
      "options": ["New", "Ready", "Picked up", "Completed", "Done", "Cancelled", "Refunded"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

// The system keys an order row may carry; a null Json (or no customer) leaves the key out.
struct OrderKeys {
    std::optional<qint64> customer{};
    Json offer{};  // "_offer"
    Json pay{};    // "_pay"
    Json accept{}; // "_accept"
};

// The restaurant above as app 1 of a fresh database, with three dishes and a drink on the menu and an
// Offers service over it. `orders` is the orders table of the layout.
class OffersTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        useLayout(kOffersSite);
        coffee = dish("Flat white", "Coffee", 2.5);
        cake = dish("Lemon cake", "Cakes", 3.0);
        burger = dish("Harbour burger", "Mains", 9.2);
        lemonade = store(QStringLiteral("drinks"), {{"name", "Lemonade"}, {"price", 1.8}});
    }

    // Starts over with another layout (the rows stay).
    void useLayout(const char* layout) {
        data = std::make_unique<AppData>(dataOf(layout));
        const TableSpec* found = nullptr;
        for (const TableSpec& table : data->spec().tables)
            if (table.id == "orders")
                found = &table;
        orders = found ? *found : TableSpec{};
    }
    Offers offers() { return Offers(*data); }

    qint64 dish(const char* name, const char* category, double price, qint64 app = 1) {
        return store(QStringLiteral("menu"), {{"name", name}, {"category", category}, {"price", price}}, app);
    }
    // An order-lines value: {"id", "qty"} per (dish, qty).
    static Json linesOf(std::initializer_list<std::pair<qint64, qint64>> lines) {
        Json list = Json::array();
        for (const auto& [id, qty] : lines)
            list.push_back(Json{{"id", id}, {"qty", qty}});
        return list;
    }
    // The order's fields with the given system keys, as the order saving leaves it.
    static Json orderData(Json fields, const OrderKeys& keys = {}) {
        if (keys.customer)
            fields["_customer"] = *keys.customer;
        if (!keys.offer.is_null())
            fields["_offer"] = keys.offer;
        if (!keys.pay.is_null())
            fields["_pay"] = keys.pay;
        if (!keys.accept.is_null())
            fields["_accept"] = keys.accept;
        return fields;
    }
    qint64 storeOrder(Json fields, const OrderKeys& keys = {}, qint64 app = 1) {
        return store(QStringLiteral("orders"), orderData(std::move(fields), keys), app);
    }
    // Replaces an order's stored data, as a later change of the order leaves it.
    void rewriteOrder(qint64 id, const Json& record) {
        db->execute(QStringLiteral("UPDATE app_rows SET data = ? WHERE id = ?"),
                    QVariantList{platform::toQString(record.dump()), id});
    }

    // A row edited by hand into any text, JSON or not. The store's write-key index reads every row as JSON
    // and cannot stand over such a row, so it goes first, as in a database already damaged this way.
    qint64 storeRawText(const QString& table, const QString& text, qint64 app = 1) {
        db->execute(QStringLiteral("DROP INDEX IF EXISTS app_rows_write_key"));
        db->execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    QVariantList{app, table, text, clock.nowMs(), clock.nowMs()});
        return db->select(QStringLiteral("SELECT last_insert_rowid() AS id"))
            .first()
            .integer(QStringLiteral("id"));
    }

    // The data of every row of a table of an app, soft-deleted ones too, in id order, each with "id" set
    // when `withIds`. Data that is not JSON reads as a discarded value.
    std::vector<Json> rowsOf(const char* table, bool withIds = false, qint64 app = 1) {
        const QList<DbRow> rows = db->select(
            QStringLiteral("SELECT id, data FROM app_rows WHERE app_id = ? AND tbl = ? ORDER BY id"),
            QVariantList{app, QString::fromLatin1(table)});
        std::vector<Json> all;
        for (const DbRow& row : rows) {
            Json value = Json::parse(row.text(QStringLiteral("data")).toStdString(), nullptr, false);
            if (withIds && value.is_object())
                value["id"] = row.integer(QStringLiteral("id"));
            all.push_back(std::move(value));
        }
        return all;
    }
    std::vector<Json> pointsRows(qint64 app = 1) { return rowsOf("_points", false, app); }
    std::vector<Json> offerUseRows(qint64 app = 1) { return rowsOf("_offer_uses", false, app); }
    // The sum of "n" over a customer's ledger entries.
    qint64 ledgerBalance(qint64 customer, qint64 app = 1) {
        qint64 sum = 0;
        for (const Json& entry : pointsRows(app))
            if (entry.is_object() && entry.value("c", Json()) == Json(customer))
                sum += entry.value("n", qint64(0));
        return sum;
    }
    // A use row as the order saving writes it.
    qint64 storeUse(const QString& offerId, qint64 orderId, Json keys = Json::array(), qint64 app = 1) {
        return store(QStringLiteral("_offer_uses"),
                     Json{{"o", platform::toStdString(offerId)}, {"r", orderId}, {"k", std::move(keys)}},
                     app);
    }
    // A ledger entry written straight into the store.
    qint64 storePoints(qint64 customer, const char* kind, qint64 points, std::optional<qint64> order = {},
                       qint64 app = 1) {
        Json entry{{"c", customer}, {"k", kind}, {"n", points}};
        if (order)
            entry["o"] = *order;
        return store(QStringLiteral("_points"), entry, app);
    }
    // Stores a site's loyalty rules (any JSON, or a text that is not JSON) as the owner's page leaves them.
    void setLoyalty(const Json& rules, qint64 app = 1) {
        setLoyaltyText(platform::toQString(rules.dump()), app);
    }
    void setLoyaltyText(const QString& text, qint64 app = 1) {
        db->setSetting(QStringLiteral("app.%1.loyalty").arg(app), text);
    }

    std::unique_ptr<AppData> data;
    TableSpec orders{};
    qint64 coffee = 0, cake = 0, burger = 0, lemonade = 0;
};

// The sentence a refused offers operation gives, or "(no refusal)".
template <typename T>
QString offerRefusalOf(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task));
        return QStringLiteral("(no refusal)");
    } catch (const OfferError& error) {
        return error.message();
    }
}

} // namespace harlune::testing
