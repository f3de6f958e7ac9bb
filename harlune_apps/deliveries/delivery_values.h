#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QRegularExpression>
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>
#include <vector>

// Small readers of orders and of the orders table that the delivery sources share; used inside this
// library only.
namespace harlune {

// The order's "id" when it is a whole number, else 0.
qint64 deliveryOrderId(const Json& order);

// A value read as a number (a number, or a decimal text) and truncated toward zero; none when it does
// not read or lies beyond 10^15.
std::optional<qint64> wholeNumberOf(const Json& value);

// The text form of a value (platform::fields::textForm), whole numbers written without the JSON writer:
// lists write an id for every line of every order.
QString textOfId(const Json& value);

// An empty object with room for `keys` members, and a member appended to it that it does not hold yet.
// Ordered objects copy every value they hold each time they grow, and a braced list builds each member as
// an array first.
Json objectWithRoom(std::size_t keys);
void appendMember(Json& object, const char* key, Json value);

// Whether a field id can stand in the JSON path of a row filter: letters, digits and "_" only.
bool isPlainFieldId(const std::string& id);

// The options of a choice field that the pattern finds, as row filter operands.
QVariantList optionsMatching(const FieldSpec& field, const QRegularExpression& pattern);

// A moment as UTC ISO-8601 text with milliseconds and "Z", as 2025-03-01T18:42:05.123Z.
std::string utcMillisText(qint64 ms);

// The readers of deliveries.h and driver_ref.h on the part of the order they read ("_stop", "_driver"),
// for code that has found the part already.
std::optional<qint64> stopNumberIn(const Json& stop);
bool isPinnedStop(const Json& stop);
std::optional<QString> driverUserIn(const Json& driver);
// Deliveries::orderNumberOf on the order's "_no" and "order_no".
std::optional<qint64> orderNumberIn(const Json& number, const Json& orderNumber);

// The addresses of the orders, for lists of thousands that are passed on without copies.
std::vector<const Json*> orderRefsOf(const std::vector<Json>& orders);

// By stop number (none last), then by id; the orders are not copied.
std::vector<const Json*> inStopOrderRefs(std::vector<const Json*> orders);

} // namespace harlune
