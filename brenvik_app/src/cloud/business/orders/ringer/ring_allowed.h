#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class ControlApi;

// In the answer of GET "/api/me/devices", whether the device `deviceId` gets order updates: its
// "orderUpdates" unless that is false; true when the device is not listed (or "devices" is no list).
bool deviceGetsOrderUpdates(const Json& devices, const QString& deviceId);

// Whether this device rings for the workspace: the order alerts ring, the market's notifications are on,
// the business is not muted and this push device (none: never registered) takes order updates. The four
// questions go out together, all without a step-up prompt (a timer must never prompt). A failure of the
// order alerts fails the whole test; any other question that fails (a step-up demand included) counts as
// allowing the ring.
QCoro::Task<bool> ringAllowed(ControlApi& api, QString tenant, std::optional<QString> pushDevice);

} // namespace brenvik
