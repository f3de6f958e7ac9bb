/*
 * Takes each API request through a fixed sequence: work out the caller, check the website gate,
 * try the router's own sign-in and staff paths, offer it to the early families, check the write
 * and look limits, then offer it to the late families. The first step that answers or refuses ends
 * the sequence with true. False comes back only when nobody took the path, and the caller of `api`
 * then still has a reply to write.
 */
#include "harlune_apps/app_server/api_router.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"

#include <utility>

namespace harlune {

namespace {

void routerRefuse(const SiteReply& reply, int status, const QString& sentence) {
    sendJson(reply, status, Json{{"error", sentence.toStdString()}});
}

// The slash matters: "_staff" and "_staff/5" match, while "_staff_login" does not and keeps its
// own branch in `ownRoutes`.
bool routerIsStaffPath(const QString& path) {
    return path == QStringLiteral("_staff") || path.startsWith(QStringLiteral("_staff/"));
}

} // namespace

ApiRouter::ApiRouter(RequestGuards& guards, StaffStore& team, StaffSignIn& signIn, PinSource pin)
    : _guards(guards)
    , _team(team)
    , _signIn(signIn)
    , _pin(std::move(pin)) {}

void ApiRouter::addBeforeLimits(ApiRoute route) {
    _beforeLimits.push_back(std::move(route));
}

void ApiRouter::addAfterLimits(ApiRoute route) {
    _afterLimits.push_back(std::move(route));
}

// The PIN is fetched anew for each request and is checked even when a member was found. Without a
// PIN source the guards are given an empty string.
QCoro::Task<ApiCaller> ApiRouter::callerOf(platform::http::Request request) {
    std::optional<StaffMember> member = co_await staffMember(request, _team);
    const bool pinAccepted = _guards.pinOk(request, _pin ? _pin() : QString());
    co_return ApiCaller::of(request, std::move(member), pinAccepted);
}

QCoro::Task<bool> ApiRouter::api(platform::http::Request request, SiteReply reply, QString routePath,
                                 AppData& data) {
    ApiRequest call;
    call.request = request;
    call.reply = reply;
    call.path = routePath;
    call.data = &data;
    call.caller = co_await callerOf(request);

    // Judged by the layout of the `data` passed in for this request, and placed before `ownRoutes`
    // so that sign-in paths go through the gate too.
    if (!passesWebsiteGate(data.spec().features.website, call.caller, routePath)) {
        routerRefuse(reply, 404, kNoWebsiteSentence);
        co_return true;
    }
    if (co_await ownRoutes(call))
        co_return true;
    if (co_await offer(_beforeLimits, call))
        co_return true;
    // Must stay behind the early families, whose writes are not to be counted. A request refused
    // here never reaches the look limit.
    if (writeLimited(_guards, request, routePath, call.caller)) {
        routerRefuse(reply, 429, kWriteLimitSentence);
        co_return true;
    }
    if (lookLimited(_guards, request, routePath, call.caller)) {
        routerRefuse(reply, 429, kLookLimitSentence);
        co_return true;
    }
    co_return co_await offer(_afterLimits, call);
}

// Sign-in, sign-out and the PIN login answer only to POST; with another method those paths fall
// through to false and are offered to the families.
QCoro::Task<bool> ApiRouter::ownRoutes(ApiRequest call) {
    const QByteArray method = call.request.method();
    const bool post = method == "POST";
    if (call.path == QStringLiteral("_staff_login") && post) {
        co_await _signIn.staffLogin(call.request, call.reply);
        co_return true;
    }
    if (call.path == QStringLiteral("_staff_logout") && post) {
        _signIn.staffLogout(call.reply);
        co_return true;
    }
    // Refused for every caller and method, the manager included.
    if (call.path.startsWith(QStringLiteral("_team/"))) {
        _signIn.teamRefused(call.reply);
        co_return true;
    }
    if (routerIsStaffPath(call.path)) {
        co_await _signIn.staffRoutes(call.request, call.reply, call.path, call.caller.manager);
        co_return true;
    }
    if (call.path == QStringLiteral("_login") && post) {
        // Named first: a conditional's temporary in the awaited call was destroyed twice across the
        // sign-in's pause, freeing the server's PIN.
        QString pin = _pin ? _pin() : QString();
        co_await _signIn.pinLogin(call.request, call.reply, std::move(pin));
        co_return true;
    }
    co_return false;
}

// Each route gets its own copy of the request, so one that moves parts out of it and then gives
// false leaves the next route a whole one. The list is iterated across pauses, so no route may be
// added while a request is being answered.
QCoro::Task<bool> ApiRouter::offer(const std::vector<ApiRoute>& routes, ApiRequest call) {
    for (const ApiRoute& route : routes) {
        QCoro::Task<bool> answered = route(call);
        if (co_await std::move(answered))
            co_return true;
    }
    co_return false;
}

} // namespace harlune
