/*
 * Builds a DeliveryBoard from the engine's board object, key by key, with missing settings taking
 * their defaults. Drivers, orders and suggestions are gathered through eachMap, and the deliveries
 * themselves are read by Delivery::fromJson. An exception from a nested read passes straight
 * through, so one bad delivery fails the whole board.
 */
#include "brenvik_wire/delivery_board.h"

#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_values.h"

namespace brenvik {

namespace {

std::vector<Delivery> deliveriesOf(const Json& value) {
    std::vector<Delivery> deliveries;
    if (value.is_array())
        deliveries.reserve(value.size());
    wire_fields::eachMap(value,
                         [&deliveries](const Json& map) { deliveries.push_back(Delivery::fromJson(map)); });
    return deliveries;
}

} // namespace

Base Base::fromJson(const Json& value) {
    // A name survives even when the coordinates give no usable point.
    return Base{Geo::fromJson(value),
                wire_fields::text(wire_fields::at(wire_fields::objectOrEmpty(value), "name"))};
}

DeliveryBoard DeliveryBoard::fromJson(const Json& map) {
    using namespace wire_fields;
    DeliveryBoard board;
    board.app = integerOr(map, "app", 1);

    const Json& drivers = at(map, "drivers");
    if (drivers.is_array())
        board.drivers.reserve(drivers.size());
    eachMap(drivers, [&board](const Json& driver) {
        requireBooleanOrNull(driver, "online");
        // Nobody is skipped here: an entry without an id still becomes a driver, whose id is the
        // text "null".
        board.drivers.push_back(Driver{textNullWhenAbsent(at(driver, "id")), text(at(driver, "name"))});
    });

    board.orders = deliveriesOf(at(map, "orders"));
    board.done = deliveriesOf(at(map, "done"));

    board.base = Base::fromJson(at(map, "base"));
    board.driversTake = trueOnlyWhenTrue(at(map, "drivers_take"));
    board.shareDriverLocation = falseOnlyWhenFalse(at(map, "share_driver_location"));
    const Json& assignment = at(map, "assignment");
    // The match is exact, so "AUTO" leaves the board on manual assignment.
    board.autoAssign = assignment == Json("auto");
    board.assignMode = assignment == Json("suggest") ? QStringLiteral("suggest") : QStringLiteral("manual");
    board.prepMinutes = integerOr(map, "prep_minutes", 15);
    eachMap(at(map, "suggestions"), [&board](const Json& suggestion) {
        const Json& order = at(suggestion, "order");
        const Json& driver = at(suggestion, "driver");
        // An entry with an unusable driver is ignored and does not remove an earlier suggestion
        // for that order.
        if (!order.is_null() && driver.is_string())
            board.suggestions.insert_or_assign(order, platform::stringOf(driver));
    });

    board.returning = mapList(at(map, "returning"));
    board.prepPrompts = mapList(at(map, "prep_prompts"));
    board.capacity = integerOrNone(map, "capacity");
    return board;
}

} // namespace brenvik
