#pragma once

#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/callback_failures.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

struct AppServerHooks;

// Three manager-only routes of the manager page: "_tableqr", the link and QR picture of every table for
// printing table cards; "_update", what an update to the latest template would bring, and making it; and
// "_stats", the dashboard numbers. Every other caller is refused before anything is read.
class OverviewRoutes {
public:
    // The table secret the links are signed with, read at each request.
    using SecretSource = std::function<QString()>;

    // The hooks are read at each request; `log` takes one line per unexpected update failure (standard
    // error when empty).
    OverviewRoutes(AppServerHooks& hooks, SecretSource tableSecret, FailureLog log);

    // Answers "_tableqr", "_update" and "_stats" and gives true; false for other paths.
    QCoro::Task<bool> routes(ApiRequest call);

    // Whether `origin` is a scheme, a host of letters, digits, dots and dashes, and a port at most.
    static bool isOrigin(const QString& origin);

private:
    QCoro::Task<void> tableQr(ApiRequest call);
    QCoro::Task<void> update(ApiRequest call);

    AppServerHooks& _hooks;
    SecretSource _tableSecret;
    CallbackFailures _failures;
};

} // namespace harlune
