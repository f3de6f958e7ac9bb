#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/reports/report.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <vector>

namespace harlune {

class RequestGuards;

// The status and JSON a report route answers.
struct ReportAnswer {
    int status = 200;
    Json body = Json::object();
};

// The manager's report panel ("_reports" and the paths below it): the standard reports, the saved ones,
// asking for a new one in words, and removing one.
class ReportRoutes {
public:
    // `hooks` is read at each request (its report maker turns a question into a report).
    ReportRoutes(RequestGuards& guards, AppServerHooks& hooks);

    static constexpr int maxSaved = 20;
    static constexpr qsizetype maxQuestion = 300;

    // Takes "_reports" and the paths beginning "_reports/"; anyone but the manager gets 403. False for
    // any other path.
    QCoro::Task<bool> routes(ApiRequest call);

    // One request: the method, the rest of the path after "_reports" ("" or "/…") and its body.
    QCoro::Task<ReportAnswer> reportRoutes(AppData& data, QByteArray method, QString rest, Json body);

    // The reports every site with orders or bookings gets, worked out from its layout.
    static std::vector<Report> standardReports(const AppSpec& spec);
    // The saved reports; unreadable ones are left out.
    static std::vector<Report> saved(AppData& data);
    static void save(AppData& data, const std::vector<Report>& reports);
    static QString settingKey(qint64 appId);

private:
    QCoro::Task<ReportAnswer> ask(AppData& data, Json body);

    RequestGuards& _guards;
    AppServerHooks& _hooks;
};

} // namespace harlune
