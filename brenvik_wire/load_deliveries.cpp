/*
 * Awaits one RPC call and turns its answer into deliveries with Delivery::fromJson.
 */
#include "brenvik_wire/load_deliveries.h"

#include "brenvik_wire/wire_fields.h"

namespace brenvik {

// The parameters are taken by value, so they live in the coroutine across the wait.
QCoro::Task<std::vector<Delivery>> loadDeliveries(DeliveriesCall call, QString method, Json params) {
    QCoro::Task<Json> calling = call(method, params);
    const Json answer = co_await std::move(calling);
    std::vector<Delivery> deliveries;
    wire_fields::eachMap(answer,
                         [&deliveries](const Json& map) { deliveries.push_back(Delivery::fromJson(map)); });
    co_return deliveries;
}

} // namespace brenvik
