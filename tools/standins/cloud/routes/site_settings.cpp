// A member's notification mute ("/api/t/{tenant}/notifications"), the business's websites ("/sites") with
// their one-time management links ("/sites/{id}/manage-link" and the page it leads to), domains
// ("/domains", "/{id}/move") and withdrawing a domain's move ("/handovers/{id}"). The mute, the links and
// the domains' moves are kept in memory; the websites and domains of each fixture business are a fixed
// table. A management page's token and a transfer code are secrets: kept only as a hash or in memory, never
// printed, and the record masks them by name ("token", "code").

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/html_page.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

constexpr const char* kManagePage = "/sites/manage";

// What the routes keep between requests.
struct SiteSettings {
    // Muted businesses by account + "\n" + business.
    QHash<QString, bool> muted;
    // Management pages handed out and not visited yet: the hash of the token, the business and site.
    QHash<QString, QString> pages;
    // Domain moves by domain id: the hand-over object as answered.
    QHash<QString, Json> handovers;
    int nextHandover = 1;
};

// The websites of the fixture businesses.
Json sitesOf(const QString& business) {
    if (business == u"biz_bakery")
        return Json::array({Json{{"app", 7}, {"host", "olivias-bakery.brenvik.test"}},
                            Json{{"app", 12}, {"host", "bakery-orders.brenvik.test"}}});
    if (business == u"biz_cafe")
        return Json::array({Json{{"app", 21}, {"host", "corner-cafe.brenvik.test"}}});
    return Json::array();
}

// The bakery's domains, dated from the stand-in's now: one to move, one that renews soon and may be moved
// only later, one that ran out.
Json domainsOf(const QString& business, qint64 nowMs) {
    if (business != u"biz_bakery")
        return Json::array();
    return Json::array({
        Json{{"id", "dom_1"},
             {"domain", "oliviasbakery.co.uk"},
             {"status", "active"},
             {"expiresAt", isoTime(nowMs + 200 * kDayMs)},
             {"boughtAt", isoTime(nowMs - 165 * kDayMs)},
             {"renews", true},
             {"priceCents", 1200},
             {"renewalPriceCents", 1500},
             {"currency", "gbp"},
             {"movableFrom", isoTime(nowMs - 100 * kDayMs)}},
        Json{{"id", "dom_2"},
             {"domain", "bakery-test.shop"},
             {"status", "active"},
             {"expiresAt", isoTime(nowMs + 20 * kDayMs)},
             {"renews", true},
             {"test", true},
             {"movableFrom", isoTime(nowMs + 10 * kDayMs)}},
        Json{{"id", "dom_3"},
             {"domain", "old-bakery.com"},
             {"status", "expired"},
             {"expiresAt", isoTime(nowMs - 10 * kDayMs)},
             {"boughtAt", isoTime(nowMs - 375 * kDayMs)},
             {"priceCents", 999}},
    });
}

Member adminMember(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    return member;
}

QString muteKey(const Member& member) {
    return member.caller.account.id + u'\n' + member.business().id;
}

Response muteAnswer(SiteSettings& settings, const Member& member) {
    return Response::json(Json{{"muted", settings.muted.value(muteKey(member), false)}});
}

Response setMute(CloudState& state, SiteSettings& settings, const Request& request) {
    const Member member = requireMember(state, request);
    const std::optional<bool> muted = optionalBool(bodyObject(request), "muted");
    if (!muted)
        throw badRequest(QStringLiteral("Say whether notifications are muted."), "muted");
    settings.muted.insert(muteKey(member), *muted);
    return muteAnswer(settings, member);
}

// A site of the member's business by its number; 404 otherwise.
qint64 siteOf(const Member& member, const QString& id) {
    bool number = false;
    const qint64 app = id.toLongLong(&number);
    if (number) {
        for (const Json& site : sitesOf(member.business().id)) {
            if (site.at("app").get<qint64>() == app)
                return app;
        }
    }
    throw notFound();
}

// The page's address on the loopback host the client reached the stand-in by, as a real management link
// is on the site's own host.
Response manageLink(CloudState& state, SiteSettings& settings, const Request& request) {
    const Member member = requireMember(state, request);
    // A viewer without a section sees no website screen.
    if (member.membership.role == u"viewer" && !member.membership.section)
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("You can't open this website's management screen."));
    const qint64 app = siteOf(member, request.param(QStringLiteral("site")));
    static const QRegularExpression loopback(
        QStringLiteral("^(127\\.0\\.0\\.1|localhost|\\[::1\\]):[0-9]{1,5}$"));
    const QString host = QString::fromLatin1(request.header("host"));
    if (!loopback.match(host).hasMatch())
        throw badRequest(QStringLiteral("The stand-in answers on its loopback address only."));
    const QString token = randomToken();
    settings.pages.insert(secretHash(token), member.business().id + u'/' + QString::number(app));
    QUrl address(QStringLiteral("%1://%2%3")
                     .arg(request.isSecure() ? QStringLiteral("https") : QStringLiteral("http"), host,
                          QLatin1String(kManagePage)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token);
    address.setQuery(query);
    return Response::json(Json{{"url", platform::toStdString(address.toString(QUrl::FullyEncoded))}});
}

// The first visit signs the browser in and spends the link; a HEAD only asks whether it is still there.
Response visitManagePage(SiteSettings& settings, const Request& request) {
    const QString hash = secretHash(request.queryValue(QStringLiteral("token")));
    if (request.method() == "HEAD")
        return settings.pages.contains(hash) ? htmlPage(200, QString())
                                             : htmlPage(404, QStringLiteral("Link not available"));
    if (!settings.pages.remove(hash))
        return htmlPage(404, QStringLiteral("Link not available"));
    return htmlPage(200, QStringLiteral("Website management"));
}

Json withHandover(Json domain, const SiteSettings& settings) {
    const auto found =
        settings.handovers.constFind(QString::fromStdString(domain.at("id").get<std::string>()));
    if (found != settings.handovers.cend())
        domain["handover"] = *found;
    return domain;
}

Response listDomains(CloudState& state, SiteSettings& settings, const Request& request) {
    const Member member = adminMember(state, request);
    Json domains = Json::array();
    for (const Json& domain : domainsOf(member.business().id, state.nowMs()))
        domains.push_back(withHandover(domain, settings));
    return Response::json(Json{{"domains", std::move(domains)}});
}

bool openDomainHandover(const Json& handover) {
    const std::string status = handover.value("status", std::string());
    return status == "requested" || status == "ready";
}

// The stand-in unlocks at once: the hand-over is ready with its transfer code.
Response moveDomain(CloudState& state, SiteSettings& settings, const Request& request) {
    const Member member = adminMember(state, request);
    const QString id = request.param(QStringLiteral("id"));
    for (const Json& domain : domainsOf(member.business().id, state.nowMs())) {
        if (domain.at("id") != platform::toStdString(id))
            continue;
        const auto earlier = settings.handovers.constFind(id);
        if (earlier != settings.handovers.cend() && openDomainHandover(*earlier))
            throw CloudError(409, QStringLiteral("move_open"),
                             QStringLiteral("A move is already asked for."));
        if (domain.at("status") != "active")
            throw CloudError(409, QStringLiteral("not_movable"),
                             QStringLiteral("This domain can't be moved."));
        const auto from = domain.find("movableFrom");
        if (from != domain.end() &&
            QDateTime::fromString(QString::fromStdString(from->get<std::string>()), Qt::ISODateWithMs)
                    .toMSecsSinceEpoch() > state.nowMs())
            throw CloudError(409, QStringLiteral("not_movable_yet"),
                             QStringLiteral("This domain can be moved once 60 days have passed."));
        const QString code = randomToken().left(16);
        Json handover{{"id", "ho_dom_" + std::to_string(settings.nextHandover++)},
                      {"target", domain.at("domain")},
                      {"how", "registrar"},
                      {"status", "ready"},
                      {"createdAt", isoTime(state.nowMs())},
                      {"code", platform::toStdString(code)}};
        settings.handovers.insert(id, handover);
        return Response::json(handover);
    }
    throw notFound();
}

Response withdrawHandover(CloudState& state, SiteSettings& settings, const Request& request) {
    const Member member = adminMember(state, request);
    const std::string id = platform::toStdString(request.param(QStringLiteral("id")));
    for (const Json& domain : domainsOf(member.business().id, state.nowMs())) {
        const QString domainId = QString::fromStdString(domain.at("id").get<std::string>());
        const auto found = settings.handovers.find(domainId);
        if (found == settings.handovers.end() || found->at("id") != id || !openDomainHandover(*found))
            continue;
        Json& handover = *found;
        handover["status"] = "cancelled";
        handover["note"] = "Withdrawn by you.";
        handover.erase("code");
        return Response::json(Json{{"ok", true}});
    }
    if (withdrawNumberHandover(member.business().id, QString::fromStdString(id)))
        return Response::json(Json{{"ok", true}});
    throw notFound();
}

} // namespace

void addSiteSettingsRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    const auto settings = std::make_shared<SiteSettings>();
    routes.add("GET", QStringLiteral("/api/t/{tenant}/notifications"), [s, settings](const Request& request) {
        return muteAnswer(*settings, requireMember(*s, request));
    });
    routes.add("PUT", QStringLiteral("/api/t/{tenant}/notifications"),
               [s, settings](const Request& request) { return setMute(*s, *settings, request); });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/sites"), [s](const Request& request) {
        const Member member = requireMember(*s, request);
        return Response::json(Json{{"sites", sitesOf(member.business().id)}});
    });
    routes.add("POST", QStringLiteral("/api/t/{tenant}/sites/{site}/manage-link"),
               [s, settings](const Request& request) { return manageLink(*s, *settings, request); });
    routes.add("GET", QLatin1String(kManagePage),
               [settings](const Request& request) { return visitManagePage(*settings, request); });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/domains"),
               [s, settings](const Request& request) { return listDomains(*s, *settings, request); });
    routes.add("POST", QStringLiteral("/api/t/{tenant}/domains/{id}/move"),
               [s, settings](const Request& request) { return moveDomain(*s, *settings, request); });
    routes.add("DELETE", QStringLiteral("/api/t/{tenant}/handovers/{id}"),
               [s, settings](const Request& request) { return withdrawHandover(*s, *settings, request); });
}

} // namespace cloud_standin
