/*
 * Decides which requests belong to the public side of the site and sends each to its handler.
 * publicRoutes filters by path, tool key and enabled audiences, sets the CORS headers, answers
 * preflights itself and leaves the rest to answerPath. The discovery documents are built here from
 * the request's origin, while registration, consent, tokens and assistant calls go to their own
 * functions. installPublicMcp hooks all this into the server.
 */
#include "harlune_apps/public_mcp/public_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/public_mcp/oauth_authorize.h"
#include "harlune_apps/public_mcp/oauth_register.h"
#include "harlune_apps/public_mcp/oauth_token.h"
#include "harlune_apps/public_mcp/public_serve.h"
#include "harlune_apps/public_mcp/public_site.h"

#include <QFile>
#include <QStringList>

namespace harlune {

namespace {

const QString kMcp = QStringLiteral("/mcp");
const QString kMcpTeam = QStringLiteral("/mcp/team");
const QString kScriptPath = QStringLiteral("/oauth/authorize.js");

// Matched whole, so "/oauth/token/" is not one of them. A path added here needs its own branch in
// answerPath, or it falls through to publicServe as if it were the customers' endpoint.
const QStringList& publicPaths() {
    static const QStringList paths{
        QStringLiteral("/.well-known/oauth-protected-resource"),
        QStringLiteral("/.well-known/oauth-protected-resource/mcp"),
        QStringLiteral("/.well-known/oauth-protected-resource/mcp/team"),
        QStringLiteral("/.well-known/oauth-authorization-server"),
        QStringLiteral("/.well-known/oauth-authorization-server/mcp"),
        QStringLiteral("/.well-known/oauth-authorization-server/mcp/team"),
        QStringLiteral("/.well-known/openid-configuration"),
        QStringLiteral("/oauth/register"),
        QStringLiteral("/oauth/authorize"),
        kScriptPath,
        QStringLiteral("/oauth/token"),
    };
    return paths;
}

void setCors(const SiteReply& reply) {
    auto& response = reply.response();
    response.setHeader(QByteArrayLiteral("Access-Control-Allow-Origin"), QByteArrayLiteral("*"));
    response.setHeader(
        QByteArrayLiteral("Access-Control-Allow-Headers"),
        QByteArrayLiteral("Authorization, Content-Type, Mcp-Protocol-Version, Mcp-Session-Id"));
    response.setHeader(QByteArrayLiteral("Access-Control-Allow-Methods"),
                       QByteArrayLiteral("GET, POST, OPTIONS"));
    // Browser scripts can read these two only when they are exposed; WWW-Authenticate is how a 401
    // tells a client where the endpoint's metadata is.
    response.setHeader(QByteArrayLiteral("Access-Control-Expose-Headers"),
                       QByteArrayLiteral("WWW-Authenticate, Mcp-Session-Id"));
}

Json strings(const QStringList& items) {
    Json list = Json::array();
    for (const QString& item : items)
        list.push_back(platform::toStdString(item));
    return list;
}

// The resource must name the endpoint the token is for: the origin plus "/mcp/team" when `team` is
// true, else the origin plus "/mcp". The origin itself is the only authorization server named.
Json protectedResource(const QString& origin, const QString& site, bool team) {
    return Json{{"resource", platform::toStdString(origin + (team ? kMcpTeam : kMcp))},
                {"authorization_servers", strings({origin})},
                {"scopes_supported", Json::array({"mcp"})},
                {"bearer_methods_supported", Json::array({"header"})},
                {"resource_name", platform::toStdString(team ? site + QStringLiteral(" (team)") : site)}};
}

// These values must agree with the handlers: publicToken takes just these two grant types, checks
// an S256 challenge, and asks for a client id but no client secret, hence "none".
Json authorizationServer(const QString& origin) {
    return Json{
        {"issuer", platform::toStdString(origin)},
        {"authorization_endpoint", platform::toStdString(origin + QStringLiteral("/oauth/authorize"))},
        {"token_endpoint", platform::toStdString(origin + QStringLiteral("/oauth/token"))},
        {"registration_endpoint", platform::toStdString(origin + QStringLiteral("/oauth/register"))},
        {"response_types_supported", Json::array({"code"})},
        {"grant_types_supported", Json::array({"authorization_code", "refresh_token"})},
        {"code_challenge_methods_supported", Json::array({"S256"})},
        {"token_endpoint_auth_methods_supported", Json::array({"none"})},
        {"scopes_supported", Json::array({"mcp"})}};
}

// The consent page's sign-in script, shipped with the program.
const QString& signInScript() {
    // Read once, at the first call. If the lambda throws, the static stays unset and the next call
    // tries again.
    static const QString text = [] {
        QFile file(QStringLiteral(":/harlune_public_mcp/authorize.js"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the consent page's sign-in script is not built into the program");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

// One public path: the OAuth side, its documents or an assistant endpoint.
QCoro::Task<void> answerPath(AppServer& server, platform::http::Request request, SiteReply reply,
                             QString origin) {
    const QString& path = request.path();
    // Must come before the general "/.well-known/" test, which would also match and send the
    // authorization server's document instead.
    if (path.startsWith(QLatin1String("/.well-known/oauth-protected-resource"))) {
        sendJson(reply, 200,
                 protectedResource(origin, publicSiteName(server), path.endsWith(QLatin1String("/team"))));
        co_return;
    }
    // The other discovery paths, "openid-configuration" included, share one document, since both
    // endpoints use the same authorization server.
    if (path.startsWith(QLatin1String("/.well-known/"))) {
        sendJson(reply, 200, authorizationServer(origin));
        co_return;
    }
    if (path == QLatin1String("/oauth/register")) {
        co_await publicRegister(server, request, reply);
        co_return;
    }
    if (path == kScriptPath) {
        sendPage(reply, 200, signInScript(), QByteArrayLiteral("application/javascript"));
        co_return;
    }
    if (path == QLatin1String("/oauth/authorize")) {
        co_await publicAuthorize(server, request, reply);
        co_return;
    }
    if (path == QLatin1String("/oauth/token")) {
        co_await publicToken(server, request, reply);
        co_return;
    }
    // publicRoutes lets only listed paths through, so what is left here is "/mcp" or "/mcp/team".
    co_await publicServe(server, request, reply, origin, path == kMcpTeam);
}

} // namespace

QCoro::Task<bool> publicRoutes(AppServer& server, platform::http::Request request, SiteReply reply) {
    const QString path = request.path();
    const bool endpoint = path == kMcp || path == kMcpTeam;
    if (!endpoint && !publicPaths().contains(path))
        co_return false;
    // Comes before the audience check and the CORS headers, so a request with the tool key is
    // passed on untouched whatever audiences are on.
    if (endpoint && RequestGuards::toolKeyOk(request, server.toolKey))
        co_return false;
    // With no audience on, the two endpoints are left to the request handler, while the OAuth and
    // discovery paths end here with a 404.
    if (mcpAudiences(server.data.spec()).empty()) {
        if (endpoint)
            co_return false;
        sendJson(reply, 404, Json{{"error", "Not found."}});
        co_return true;
    }
    setCors(reply);
    // A browser's preflight carries no bearer token, so passing it on to publicServe would end in
    // a 401 and the real request would never be sent. The consent page is left out: its OPTIONS
    // requests go to publicAuthorize.
    if (request.method() == "OPTIONS" && path != QLatin1String("/oauth/authorize")) {
        reply.checkNotSent();
        reply.removeHeader(QByteArrayLiteral("Content-Type"));
        reply.response().setStatus(204);
        reply.response().setBody({});
        reply.markSent();
        co_return true;
    }
    const QString origin = publicOrigin(server, request);
    try {
        co_await answerPath(server, request, reply, origin);
    } catch (const AppDataError& error) {
        // Once an answer is out, a second one cannot replace it, so the error travels on instead
        // of becoming a 400.
        if (reply.sent())
            throw;
        sendJson(reply, 400,
                 Json{{"error", "invalid_request"},
                      {"error_description", platform::toStdString(error.message())}});
    }
    co_return true;
}

void installPublicMcp(AppServer& server) {
    AppServer* target = &server;
    // The lambda only starts publicRoutes and returns its task. Request and reply move into that
    // coroutine's own parameters, so nothing captured here is needed after the call returns. The
    // hook lives in the server it points to.
    server.publicMcpRoutes = [target](platform::http::Request request, SiteReply reply) {
        return publicRoutes(*target, std::move(request), std::move(reply));
    };
}

} // namespace harlune
