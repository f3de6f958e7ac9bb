#pragma once

// What the order cards reach besides the business front: the in-person bills (which till sales use too)
// and the drivers on duty in the cloud, and the engine's deliveries (through the deliveries library).

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/delivery_board.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace brenvik {

// What the section's evidence dialog shows of a delivery: the engine's answer to "deliveries.evidence"
// ({"order", "status", "picked_at", "delivered_at", "receipt_photos", "driver"}).
QCoro::Task<Json> deliveryEvidence(RpcBusinessApi business, Json order, qint64 app);

} // namespace brenvik
