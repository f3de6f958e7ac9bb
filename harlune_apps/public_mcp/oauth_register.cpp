/*
 * Lets an assistant register itself with a name and the addresses it may be sent back to.
 * publicRegister applies the rate limit, reads the body, puts each address to okRedirect, cleans
 * the name and stores a client record under a new id. The authorization step later accepts only an
 * exact match with this list, so okRedirect decides which addresses can reach its redirects and
 * policy header.
 */
#include "harlune_apps/public_mcp/oauth_register.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/public_mcp/oauth_form.h"
#include "harlune_apps/public_mcp/oauth_records.h"
#include "harlune_apps/store/sqlite_oauth_store.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace harlune {

namespace {

constexpr qsizetype kMaxRedirectChars = 500;
constexpr int kMaxRedirects = 5;
// Counted per app, after expired records have been removed.
constexpr qint64 kMaxClients = 2000;
constexpr qsizetype kMaxNameChars = 60;
const QString kDefaultName = QStringLiteral("An AI assistant");

// A URI holds visible ASCII only; a blank, control or other character would reach a Location header or
// a policy header later.
bool visibleAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

// A host name of letters, digits, dots and hyphens, or an IP address: the host goes into the consent
// page's policy header as a form target, where any other character could end the directive.
bool plainHost(const QString& host) {
    // Capitals need no place in the pattern, as QUrl gives host names in lower case. An IPv6
    // address fails it because of the colons and is accepted through QHostAddress.
    static const QRegularExpression name(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9.-]+")));
    return name.match(host).hasMatch() || !QHostAddress(host).isNull();
}

QString cleanName(const Json& body) {
    const auto found = body.find("client_name");
    QString name = found == body.end() ? kDefaultName : formText(*found);
    // Removal comes first, trimming second and cutting last, so blanks bared by the removal do not
    // count towards the limit: "< Bot >" becomes "Bot".
    for (const QChar removed : {QChar(u'<'), QChar(u'>'), QChar(u'"'), QChar(u'\n'), QChar(u'\r')})
        name.remove(removed);
    name = name.trimmed();
    if (name.isEmpty())
        return kDefaultName;
    if (name.size() > kMaxNameChars) {
        // Never keep half of a surrogate pair.
        const qsizetype cut =
            name.at(kMaxNameChars - 1).isHighSurrogate() ? kMaxNameChars - 1 : kMaxNameChars;
        name.truncate(cut);
    }
    return name;
}

} // namespace

// An https address may have any host that passes plainHost, an http address only the loopback
// names listed below, and every other scheme is refused.
bool okRedirect(const QString& uri) {
    if (uri.isEmpty() || uri.size() > kMaxRedirectChars || !visibleAscii(uri))
        return false;
    const QUrl url(uri, QUrl::StrictMode);
    // redirectWith drops fragments when it builds the final address, so a URI with one could not
    // be returned to as registered.
    if (!url.isValid() || url.hasFragment() || uri.contains(u'#'))
        return false;
    // "https://@host/" has an empty user part that QUrl does not report.
    const qsizetype authority = uri.indexOf(QLatin1String("//"));
    // The search stops at the first "/" or "?" after the "//", so an "@" in the path or the query
    // is still allowed.
    if (authority >= 0) {
        for (qsizetype i = authority + 2; i < uri.size() && uri.at(i) != u'/' && uri.at(i) != u'?'; ++i) {
            if (uri.at(i) == u'@')
                return false;
        }
    }
    if (!url.userInfo().isEmpty())
        return false;
    const QString host = url.host(QUrl::FullyEncoded);
    if (url.scheme() == QLatin1String("https"))
        return !host.isEmpty() && plainHost(host);
    if (url.scheme() == QLatin1String("http"))
        return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
               host == QLatin1String("::1");
    return false;
}

QCoro::Task<void> publicRegister(AppServer& server, platform::http::Request request, SiteReply reply) {
    if (request.method() != "POST") {
        sendJson(reply, 405, Json{{"error", "Use POST"}});
        co_return;
    }
    if (server.guards.limited(RequestGuards::oauthRegistrations, RequestGuards::clientOf(request))) {
        sendJson(reply, 429, Json{{"error", "slow_down"}});
        co_return;
    }
    const Json body = co_await RequestGuards::readJsonAsSent(request);

    // Items that are not strings are kept as their JSON text and not skipped: the number 5 becomes
    // "5", fails okRedirect for want of a scheme, and so refuses the whole list.
    Json redirects = Json::array();
    const auto given = body.find("redirect_uris");
    if (given != body.end() && given->is_array()) {
        for (const Json& item : *given)
            redirects.push_back(platform::toStdString(formText(item)));
    }
    // The test for an empty list is needed because the loop below would otherwise leave `allGood`
    // true with nothing checked.
    bool allGood = !redirects.empty() && redirects.size() <= kMaxRedirects;
    for (const Json& uri : redirects)
        allGood = allGood && okRedirect(platform::toQString(uri.get<std::string>()));
    if (!allGood) {
        sendJson(reply, 400,
                 Json{{"error", "invalid_redirect_uri"},
                      {"error_description", "Give one to five https addresses to come back to."}});
        co_return;
    }
    const QString name = cleanName(body);

    // Pruning has to come before the count, or expired clients would still take up places under
    // the limit.
    publicPrune(server);
    SqliteOAuthStore store(server.data.db());
    if (store.countClients(server.data.appId()) >= kMaxClients) {
        sendJson(reply, 429, Json{{"error", "Too many assistants are registered here. Try again later."}});
        co_return;
    }
    // 24 base64url characters carry 144 random bits. With its prefix the id has 28 characters,
    // well under kOAuthMaxValueChars, so later lookups accept it.
    const QString clientId = QStringLiteral("mcp_") + publicNewToken().left(24);
    publicStore(server, SqliteOAuthStore::client, clientId,
                Json{{"name", platform::toStdString(name)}, {"redirects", redirects}}, kOAuthClientSeconds);
    // Sent after the record is stored, so the id already works when the assistant receives it. The
    // method "none" says that the client gets no secret; its codes are tied to the challenge that
    // publicAuthorizeRequest demands.
    sendJson(reply, 201,
             Json{{"client_id", platform::toStdString(clientId)},
                  {"client_id_issued_at", server.clock().nowMs() / 1000},
                  {"client_name", platform::toStdString(name)},
                  {"redirect_uris", redirects},
                  {"token_endpoint_auth_method", "none"},
                  {"grant_types", Json::array({"authorization_code", "refresh_token"})},
                  {"response_types", Json::array({"code"})}});
}

} // namespace harlune
