#pragma once

#include "harlune_apps/app_server/api_caller.h"
#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace harlune {

class AppData;
class RequestGuards;
class StaffSignIn;
class StaffStore;

// One request under "/api/" as the router hands it to a route: the route path is the path after "/api/".
struct ApiRequest {
    platform::http::Request request{};
    SiteReply reply{};
    QString path{};
    AppData* data = nullptr;
    ApiCaller caller{};
};

// A route family: answers the request and gives true, or gives false and writes nothing.
using ApiRoute = std::function<QCoro::Task<bool>(ApiRequest)>;

// The JSON API under "/api/": works out the caller, keeps sites without a website closed to visitors,
// answers sign-in and the staff accounts, counts writes and looks against their limits, and offers the
// request to the route families added to it, in order.
class ApiRouter {
public:
    using PinSource = std::function<QString()>;

    // `pin` gives the app's manager PIN at the time of each request (it may be replaced while running).
    ApiRouter(RequestGuards& guards, StaffStore& team, StaffSignIn& signIn, PinSource pin);

    // Families that answer before the write limit is counted: writes they take are never counted.
    void addBeforeLimits(ApiRoute route);
    // Families that answer after the limits.
    void addAfterLimits(ApiRoute route);

    // Answers the request and gives true; false when no route here takes the path (nothing written).
    QCoro::Task<bool> api(platform::http::Request request, SiteReply reply, QString routePath, AppData& data);
    // The caller of a request, as every route sees it.
    QCoro::Task<ApiCaller> callerOf(platform::http::Request request);

private:
    QCoro::Task<bool> ownRoutes(ApiRequest call);
    QCoro::Task<bool> offer(const std::vector<ApiRoute>& routes, ApiRequest call);

    RequestGuards& _guards;
    StaffStore& _team;
    StaffSignIn& _signIn;
    PinSource _pin;
    std::vector<ApiRoute> _beforeLimits;
    std::vector<ApiRoute> _afterLimits;
};

} // namespace harlune
