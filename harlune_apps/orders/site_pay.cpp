/*
 * Finds the first table of an app whose orders can carry a payment, and tells from a stored order
 * whether its payment is still open.
 */
#include "harlune_apps/orders/site_pay.h"

#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

namespace {

bool hasOrderLines(const TableSpec& table) {
    return std::any_of(table.fields.begin(), table.fields.end(),
                       [](const FieldSpec& field) { return field.type == "links" && field.qty; });
}

// A state that is not text never matches.
bool stateIs(const Json& stored, const char* key, const char* state) {
    const Json& value = platform::fields::member(platform::fields::member(stored, key), "state");
    return value.is_string() && value.get_ref<const std::string&>() == state;
}

} // namespace

// The result points into the spec and is null when no table fits.
const TableSpec* SitePay::of(const AppSpec& spec) {
    for (const TableSpec& table : spec.tables)
        if (!table.single && table.access.add && hasOrderLines(table) && paymentField(table))
            return &table;
    return nullptr;
}

// The total must be manager-only: a money field open to others is passed over even under the right
// id.
const FieldSpec* SitePay::paymentField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (field.type == "money" && field.managerOnly && (field.id == "total" || field.id == "order_total"))
            return &field;
    return nullptr;
}

bool SitePay::pending(const Json& stored) {
    // Either mark is enough on its own.
    return stateIs(stored, "_pay", "awaiting") || stateIs(stored, "_accept", "payment");
}

} // namespace harlune
