#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/site_services/marketing/marketing_writer.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class AppData;
class RequestGuards;

// The manager's weekly sales insights and marketing writer: "_insights", "_insights/refresh" and
// "_marketing/write". The insights and the writing are shared with the owner's tools.
class InsightRoutes {
public:
    // The engine's language-model function (empty when the engine has none) and its chosen language, read
    // at each request.
    using Ask = std::function<AppAsk()>;
    using Language = std::function<std::optional<QString>()>;

    InsightRoutes(RequestGuards& guards, Ask ask, Language language);

    // Takes exactly the three paths; anyone but the manager gets 403. False for any other path.
    QCoro::Task<bool> routes(ApiRequest call);

    // Last week's insight: the stored one unless `refresh`, else worked out (with the model when there are
    // orders to talk about) and stored when nothing failed; with "can_ask" and, after a failure, "problem".
    QCoro::Task<Json> insights(AppData& data, bool refresh = false);
    // A marketing text of `kind` about `about`; MarketingAiError when it cannot be written.
    QCoro::Task<Json> writeMarketing(AppData& data, QString kind, QString about);
    // The business's language: the site's setting, else the engine's choice, else English.
    QString language(const AppData& data) const;

    static QString insightsKey(qint64 appId, const QString& weekStart);

private:
    RequestGuards& _guards;
    Ask _ask;
    Language _language;
};

} // namespace harlune
