// What the business settings and the pages beside them ask of the cloud: the Instagram account of a business
// app with its feed ("/social/{app}/{network}"), and the actions on one visibility recommendation
// ("/visibility/recommendations/{id}/{action}"). Each business starts with no account and open
// recommendations; the control route lays the feed and the account's trouble for as long as the process runs.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace hub_settings_routes {

using platform::http::Request;
using platform::http::Response;

// One app's account: the saved name, and what the control route laid over its feed.
struct SocialLaid {
    std::optional<QString> username{};
    Json items = Json::array();
    std::optional<QString> problem{};
};

QHash<QString, SocialLaid>& socialLaid() {
    static QHash<QString, SocialLaid> laid;
    return laid;
}

// The recommendations' statuses by business and id; absent: "open".
QHash<QString, QString>& recommendationStatus() {
    static QHash<QString, QString> statuses;
    return statuses;
}

QString accountKey(const QString& business, qint64 app) {
    return business + u'/' + QString::number(app);
}

qint64 appOf(const Request& request) {
    bool number = false;
    const qint64 app = request.param(QStringLiteral("app")).toLongLong(&number);
    if (!number || app <= 0)
        throw notFound();
    return app;
}

void requireInstagram(const Request& request) {
    if (request.param(QStringLiteral("network")) != u"instagram")
        throw notFound();
}

// The name the cloud keeps: a handle, or the first path segment of a link on Instagram's host.
std::optional<QString> savedName(const QString& sent) {
    static const QRegularExpression handle(QStringLiteral("^@?([A-Za-z0-9._]{1,30})$"));
    QString candidate = sent.trimmed();
    if (candidate.contains(u'/')) {
        const QUrl link(candidate.contains(QStringLiteral("://")) ? candidate
                                                                  : QStringLiteral("https://") + candidate);
        const QString host = link.host().toLower();
        if (!link.isValid() || (host != u"instagram.com" && host != u"www.instagram.com"))
            return std::nullopt;
        candidate = link.path().section(u'/', 0, 0, QString::SectionSkipEmpty);
    }
    const QRegularExpressionMatch match = handle.match(candidate);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

Json accountAnswer(const SocialLaid& laid) {
    Json answer{{"network", "instagram"}, {"name", "Instagram"}};
    if (!laid.username)
        return answer;
    const std::string name = platform::toStdString(*laid.username);
    answer["username"] = name;
    answer["profile_url"] = "https://www.instagram.com/" + name + "/";
    if (laid.problem) {
        answer["problem"] = platform::toStdString(*laid.problem);
        return answer;
    }
    answer["feed"] = Json{{"network", "instagram"},
                          {"username", name},
                          {"profile_url", "https://www.instagram.com/" + name + "/"},
                          {"items", laid.items}};
    return answer;
}

Response socialAccount(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireInstagram(request);
    return Response::json(
        accountAnswer(socialLaid().value(accountKey(member.business().id, appOf(request)))));
}

Response saveSocialAccount(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireInstagram(request);
    const QString key = accountKey(member.business().id, appOf(request));
    const Json body = bodyObject(request);
    const std::optional<QString> name = savedName(requiredText(body, "username"));
    if (!name)
        throw CloudError(400, QStringLiteral("invalid_username"),
                         QStringLiteral("That isn’t an Instagram username or profile link."));
    SocialLaid laid = socialLaid().value(key);
    laid.username = name;
    socialLaid().insert(key, laid);
    return Response::json(accountAnswer(laid));
}

Response clearSocialAccount(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireInstagram(request);
    const QString key = accountKey(member.business().id, appOf(request));
    SocialLaid laid = socialLaid().value(key);
    laid.username.reset();
    socialLaid().insert(key, laid);
    return Response::json(Json{{"ok", true}});
}

QString recommendationKey(const Member& member, const Request& request) {
    return member.business().id + u'/' + request.param(QStringLiteral("id"));
}

// Every action names the app it is about.
void requireApp(const std::optional<qint64>& app) {
    if (!app || *app <= 0)
        throw badRequest(QStringLiteral("\"app_id\" is needed."), "app_id");
}

void requireBodyApp(const Json& body) {
    const auto app = body.find("app_id");
    requireApp(app != body.end() && app->is_number_integer() ? std::optional<qint64>(app->get<qint64>())
                                                             : std::nullopt);
}

Response recommendationStatusRoute(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    const QString status = requiredText(body, "status");
    if (status != u"open" && status != u"dismissed")
        throw badRequest(QStringLiteral("\"status\" is \"open\" or \"dismissed\"."), "status");
    recommendationStatus().insert(recommendationKey(member, request), status);
    return Response::json(Json{{"id", platform::toStdString(request.param(QStringLiteral("id")))},
                               {"status", platform::toStdString(status)}});
}

Response recommendationAudit(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    bool number = false;
    const qint64 app = request.queryValue(QStringLiteral("app_id")).toLongLong(&number);
    requireApp(number ? std::optional<qint64>(app) : std::nullopt);
    const QString status =
        recommendationStatus().value(recommendationKey(member, request), QStringLiteral("open"));
    return Response::json(Json{
        {"audit", Json::array({Json{{"review_id", "rev_1"}, {"status", platform::toStdString(status)}}})}});
}

Response recommendationUndo(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    requiredText(body, "review_id");
    if (optionalBool(body, "confirm") != true)
        throw badRequest(QStringLiteral("An undo is confirmed."), "confirm");
    recommendationStatus().remove(recommendationKey(member, request));
    return Response::json(Json{{"ok", true}});
}

Response recommendationPreview(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    return Response::json(Json{{"navigate", "google"}});
}

// POST "/_standin/social" {"business", "app", "items"? (the feed's posts; null: none), "problem"? (a code;
// null: none)}.
Response controlSocial(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    if (!body.contains("app") || !body["app"].is_number_integer())
        return standinError(400, QStringLiteral("bad_request"), QStringLiteral("\"app\" must be a number."));
    const QString key = accountKey(business.id, body["app"].get<qint64>());
    SocialLaid laid = socialLaid().value(key);
    if (body.contains("items")) {
        const Json& items = body["items"];
        if (!items.is_null() && !items.is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"items\" must be a list or null."));
        laid.items = items.is_array() ? items : Json::array();
    }
    if (body.contains("problem"))
        laid.problem = optionalText(body, "problem");
    socialLaid().insert(key, laid);
    return Response::json(accountAnswer(laid));
}

QCoro::Task<Response> controlSocialRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlSocial(*state, request); };
    co_return controlAnswer(work);
}

} // namespace hub_settings_routes
} // namespace

using namespace hub_settings_routes;

void addHubSettingsRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/social/{app}/{network}", socialAccount);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/social/{app}/{network}", saveSocialAccount);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/social/{app}/{network}", clearSocialAccount);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/status",
                  recommendationStatusRoute);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/visibility/recommendations/{id}/audit",
                  recommendationAudit);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/undo",
                  recommendationUndo);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/preview",
                  recommendationPreview);
}

void addHubSettingsControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/social"),
                [s](Request request) { return controlSocialRoute(s, std::move(request)); });
}

} // namespace cloud_standin
