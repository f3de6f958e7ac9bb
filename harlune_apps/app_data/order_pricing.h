#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace harlune {

// The unit prices of the items each order-lines field of an order table can name.
struct PriceLists {
    struct List {
        QString field;                  // the order-lines field
        QString link;                   // the item table it names
        std::map<qint64, double> units; // item id -> unit price in major units
    };
    std::vector<List> lists; // in field order

    const List* find(const QString& field) const;
};

// One priced line of an order.
struct LineItem {
    qint64 id = 0;   // the item record
    QString link;    // the item table
    qint64 qty = 1;  // never below 0
    double unit = 0; // major units
};

// What an order comes to, in major units.
struct PricedOrder {
    double discount = 0;
    double fee = 0;
    double items = 0;
    double total = 0;
};

// Prices the orders of one app from the prices of the items their lines name. Amounts come and go in
// major units, as the money fields hold them; sums are worked out in whole ten-thousandths with 64-bit
// integers, so that a price such as 1.005 stays exact and nothing is rounded before the total is stored.
// A sum that would leave the range is refused, never wrapped.
//
// Item reads are never capped: items are read by the ids the order names (or, for whole price lists,
// all of them), so a newly added dish always has its price.
class OrderPricing {
public:
    explicit OrderPricing(AppData& data)
        : _data(data) {}

    // The sale price when it is above 0 and below the price (or there is no price), else the price; none
    // without either, and none for a price that is not a finite amount or is below 0.
    static std::optional<double> unitPrice(const TableSpec& items, const Json& item);

    // Every priced item of each order-lines field whose item table has prices.
    QCoro::Task<PriceLists> priceLists(QString table);
    // The large prices (above 0) of each order-lines field whose item table has a large price field.
    QCoro::Task<PriceLists> largePrices(QString table);

    // The order's priced lines in field and line order; lines naming items without a price are left out.
    // `prices`, when given, is priceLists() of the same table (listings compute it once).
    QCoro::Task<std::vector<LineItem>> lineItems(QString table, Json record,
                                                 std::optional<PriceLists> prices = std::nullopt);
    // Items, delivery fee, discount and total; none when no line of the order has a price.
    QCoro::Task<std::optional<PricedOrder>> priceOrder(QString table, Json record,
                                                       std::optional<PriceLists> prices = std::nullopt);
    // The same for listings and counts: an order that cannot be priced (a sum out of range) is logged and
    // counts as unpriced rather than failing the whole list.
    QCoro::Task<std::optional<PricedOrder>> priceOrderOrNone(QString table, Json record, PriceLists prices);

    // Prices the dish options of every line of a record about to be saved into the line's "_priced".
    // The caller awaits it at once: `record` is changed in place.
    QCoro::Task<void> priceOptions(QString table, Json& record);
    // Refuses a delivery order whose food comes to less than the minimum order.
    QCoro::Task<void> checkMinOrder(QString table, Json record);

    // The site's "delivery_fee" and "min_order" in major units; 0 when missing or not an amount.
    double deliveryFee() const;
    double minOrder() const;

    // Sets the total field of an order (when the table has one) to its price in whole pence, falling back
    // on the price of the item a link names. The caller awaits it at once: `data` is changed in place.
    QCoro::Task<void> fillTotal(QString table, Json& data);
    // The price of a record that names one priced thing by a link: a stay's room for its nights, or the
    // first linked item with a price times the record's quantity.
    QCoro::Task<std::optional<double>> linkedPrice(QString table, Json data);

    // The amount in the app's currency ("£12.50").
    QString money(double amount) const;

    // Manager views of the live records with these ids, in id order and without a cap.
    static QCoro::Task<std::vector<Json>> viewsByIds(AppData& data, QString table, std::vector<qint64> ids);

private:
    QCoro::Task<PriceLists> listsOf(const TableSpec& table, bool large, std::optional<Json> record);
    // The stored data of the live records with these ids, each with "id" set.
    QCoro::Task<std::vector<Json>> rawByIds(QString table, std::vector<qint64> ids);

    AppData& _data;
};

} // namespace harlune
