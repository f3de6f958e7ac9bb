#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>

#include <utility>
#include <vector>

namespace harlune {

// The stock one record holds: per stock-keeping table, the quantity of each item its order lines name,
// kept in the order the record first names them (a refusal names the first item that falls short).
class StockClaims {
public:
    // What the record's lines claim: nothing for an empty record or one whose status speaks of a
    // cancellation, decline, rejection or refund; only lines of tables that keep stock count, each an
    // object with an integer "id" and its "qty" cut to a whole number (1 when missing, never below 0).
    static StockClaims of(const AppSpec& spec, const TableSpec& table, const Json& record);

    void add(const QString& table, qint64 item, qint64 quantity);
    // 0 when the record claims none of the item.
    qint64 quantity(const QString& table, qint64 item) const;
    QStringList tables() const;
    std::vector<qint64> items(const QString& table) const;
    bool isEmpty() const { return _tables.empty(); }

    bool operator==(const StockClaims&) const = default;

private:
    struct Table {
        QString id;
        std::vector<std::pair<qint64, qint64>> items;
        bool operator==(const Table&) const = default;
    };
    std::vector<Table> _tables;
};

// The item fields stock and availability are read from; the first field that fits wins.
namespace StockFields {

// A number field "stock", "stock_qty", "stock_level", "qty_in_stock", "quantity_in_stock" or
// "in_stock_qty": the items of the table are counted.
const FieldSpec* quantityField(const TableSpec& table);
// A yes/no field whose id contains "stock" in any case, switched off when the stock runs out.
const FieldSpec* flagField(const TableSpec& table);
// A yes/no field whose id and label speak of stock or availability.
const FieldSpec* inStockFlag(const TableSpec& table);
// A yes/no field whose id contains "sold" in any case.
const FieldSpec* soldFlag(const TableSpec& table);
// The public choice "status" with an option such as Sold or Let agreed (property listings).
const FieldSpec* goneStatus(const TableSpec& table);
// Whether a status text is one of those gone options: sold, let, sold stc, let agreed (any case).
bool isGone(const QString& status);

} // namespace StockFields

} // namespace harlune
