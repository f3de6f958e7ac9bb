#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/owner_tools/owner_tools.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// The owner's tools that answer about money and sales and write marketing texts; none changes data.
class InsightTools {
public:
    static AppTool reportTool(AppServer& server);
    static AppTool salesInsightsTool(AppServer& server);
    static AppTool marketingWriteTool(AppServer& server);
    static AppTool moneyInfoTool(AppServer& server);

    static QCoro::Task<QString> report(OwnerCall call);
    // Writes the summary again only when the argument "refresh" is the JSON value true.
    static QCoro::Task<QString> salesInsights(OwnerCall call);
    static QCoro::Task<QString> marketingWrite(OwnerCall call);
    static QCoro::Task<QString> moneyInfo(OwnerCall call);
};

} // namespace harlune
