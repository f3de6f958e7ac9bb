#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// What an order and its items are made of, read from the types and ids of their fields: nothing in an
// app's layout declares which field is a price, a total or the order's lines.
namespace harlune::OrderRoles {

// The item's price: the first public money field not named for a sale, failing that the first money field.
const FieldSpec* priceField(const TableSpec& table);
// The first money field other than the price whose id speaks of a sale, offer, special or discount.
const FieldSpec* salePriceField(const TableSpec& table);
// The first money field whose id contains "large".
const FieldSpec* largePriceField(const TableSpec& table);
// Whether the table has any money field.
bool hasPrices(const TableSpec& table);

// Every "links" field with quantities: the order's lines, each naming a record of the linked table.
std::vector<const FieldSpec*> orderLinesFields(const TableSpec& table);
// The first choice field whose id contains "size".
const FieldSpec* sizeField(const TableSpec& table);
// The manager-only money field "total" or "order_total".
const FieldSpec* totalField(const TableSpec& table);

// Whether a public choice of the record starts with "deliver" in any case.
bool isDelivery(const TableSpec& table, const Json& record);
// Whether the record's size choice says "large" in any case (orders of old that carry no options).
bool saysLarge(const TableSpec& table, const Json& record);

// The unit price of an item record: its sale price when that is above 0 and below the price (or there
// is no price), else its price; nullopt without either.
std::optional<double> unitPrice(const TableSpec& items, const Json& item);
// A money value of a record as a number: nullopt for anything that is not a finite number.
std::optional<double> amountOf(const Json& value);

// The item id of an order line: an object with an integer "id".
std::optional<qint64> lineId(const Json& line);
// The line's "qty" cut to a whole number; 1 when it is missing or not a number.
qint64 lineQty(const Json& line);

// The order's discount in major units: "discount_pence" of its "_offer" (or of "offer" when there is no
// "_offer") when that is a number above 0, divided by 100; otherwise 0.
double discountOf(const Json& record);

// A site setting read as a number after dropping every character but digits and ".": "£2.50" is 2.5,
// "1,000" is 1000; 0 when it is missing or what is left does not read ("2.5.0").
double siteNumber(const AppSpec& spec, std::string_view key);

} // namespace harlune::OrderRoles
