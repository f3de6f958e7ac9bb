#pragma once

#include "brenvik_wire/delivery.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace brenvik {

// Sends a deliveries RPC method with its parameters through the business's link; answers what the
// engine sent.
using DeliveriesCall = std::function<QCoro::Task<Json>(const QString& method, const Json& params)>;

// The deliveries a method answers with ("deliveries.reorder", "deliveries.optimise"), in answer order.
QCoro::Task<std::vector<Delivery>> loadDeliveries(DeliveriesCall call, QString method, Json params);

} // namespace brenvik
