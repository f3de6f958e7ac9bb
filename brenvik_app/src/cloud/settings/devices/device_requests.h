#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// GET "/api/t/{tenant}/device-accounts": its "devices" list, each device as it came. An answer whose
// "devices" is not a list of objects throws SignedIn::invalidAnswer().
QCoro::Task<std::vector<Json>> loadDeviceAccounts(ControlApi& api, QString tenantId);
// POST "/api/t/{tenant}/device-accounts" with the action body: the answer as it came.
QCoro::Task<Json> postDeviceAccounts(ControlApi& api, QString tenantId, Json body);

// {"action": "create", "name", "device_type", "app_id", "email"}: the name and e-mail trimmed, the e-mail
// null when nothing is left of it.
Json createDeviceBody(const QString& name, const QString& kind, qint64 appId, const QString& email);

} // namespace brenvik
