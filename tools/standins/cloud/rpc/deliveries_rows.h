#pragma once

// What the two files of delivery rows share: the hosted engine's ordering app and its deliveries, the
// readers of an order and a driver, and the board's assignment settings.

#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace harlune {
class AppData;
class AppsManager;
class Deliveries;
struct AppSpec;
} // namespace harlune

namespace cloud_standin {

namespace deliveries_rows {

harlune::AppsManager& appsOf(RpcCall& call);
// The data of the named app (a number above 0), else of the first app that takes orders.
std::shared_ptr<harlune::AppData> deliveryData(RpcCall& call, std::optional<qint64> wanted);
// That app's own deliveries (its files folder and the engine's shared services).
std::shared_ptr<harlune::Deliveries> deliveriesOf(RpcCall& call);
// An order id as the client sends it: a whole number, or its text.
qint64 orderIdOf(const RpcCall& call);
// "driver": a driver id of at most 80 characters.
QString driverIdOf(const RpcCall& call);
// The board with "assignment" as the stored mode ("suggest" too), "capacity" and "prep_minutes".
Json withAssignmentSettings(Json board, const harlune::AppSpec& spec);

} // namespace deliveries_rows

// "deliveries.setShare", "setTake", "setAssignment", "platformReport", "handover", "receipts.read" and
// "standin.scriptAnswer".
void addDeliverySettingsMethods(RpcMethods& methods);
// Wraps every "deliveries." and "receipts." row so that an answer scripted by "standin.scriptAnswer" goes
// out in place of the next call's own; called once every row is in.
void addScriptedDeliveryAnswers(RpcMethods& methods);

} // namespace cloud_standin
