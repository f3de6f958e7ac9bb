#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

class AppData;

// POST "_accept": the manager accepts or declines an order that waits for the business's decision (its
// "_accept" state is "waiting"); the decision itself is the apps manager's.
class OrderAcceptRoutes {
public:
    explicit OrderAcceptRoutes(AppServerHooks& hooks);

    // Answers POST "_accept" and gives true; false for every other path and method.
    QCoro::Task<bool> routes(ApiRequest call);

    // The record's "_accept" map as stored, soft-deleted records included; none when it has none.
    static QCoro::Task<std::optional<Json>> acceptOf(AppData& data, QString table, qint64 id);

private:
    AppServerHooks& _hooks;
};

} // namespace harlune
