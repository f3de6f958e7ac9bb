// The staff's way to their screen on the business's website: POST "/api/t/{tenant}/section-link" answers
// the link of the caller's section; the control route "/_standin/section-link" lays another answer for a
// business (a missing or unusable link). Laid answers are kept in the state file, in a table of this area
// made on first use.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QUrl>

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

void ensureSectionLinkTable(CloudState& state) {
    state.file().run("CREATE TABLE IF NOT EXISTS section_link_answers (business TEXT PRIMARY KEY, "
                     "answer TEXT NOT NULL)");
}

std::optional<Json> laidSectionLinkAnswer(CloudState& state, const BusinessRecord& business) {
    ensureSectionLinkTable(state);
    const std::optional<QVariantList> row =
        state.file().row("SELECT answer FROM section_link_answers WHERE business = ?", {business.id});
    if (!row)
        return std::nullopt;
    return platform::parseJson(row->at(0).toString());
}

// Only staff with a screen of their own on the website, and the website's orders among their permissions
// (a list of their own, else the defaults of every role with a section), get a link.
bool hasSectionScreen(const MembershipRecord& membership) {
    if (!membership.section || membership.section->isEmpty())
        return false;
    return !membership.permissions || membership.permissions->contains(QStringLiteral("website_orders"));
}

// The section's screen on the business's website.
QString sectionUrl(const BusinessRecord& business, const QString& section) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(business.slug + QStringLiteral(".brenvik.test"));
    url.setPath(QStringLiteral("/staff/") + section);
    if (!url.isValid())
        url = QUrl(QStringLiteral("https://site.brenvik.test/staff"));
    return url.toString(QUrl::FullyEncoded);
}

Response sectionLink(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (!hasSectionScreen(member.membership))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only staff with a section screen can open it."));
    if (std::optional<Json> laid = laidSectionLinkAnswer(state, member.business()))
        return Response::json(*laid);
    return Response::json(
        Json{{"url", platform::toStdString(sectionUrl(member.business(), *member.membership.section))}});
}

// POST "/_standin/section-link" {"business", "answer"}: the object answered as given from then on (an
// answer without "url", or with a "url" that is no https link); null brings back the made-up link.
Response laySectionLink(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const Json answer = body.value("answer", Json());
    if (!answer.is_null() && !answer.is_object())
        throw CloudError(400, QStringLiteral("bad_request"),
                         QStringLiteral("\"answer\" must be an object or null."));
    ensureSectionLinkTable(state);
    if (answer.is_null())
        state.file().run("DELETE FROM section_link_answers WHERE business = ?", {business.id});
    else
        state.file().run("INSERT OR REPLACE INTO section_link_answers (business, answer) VALUES (?, ?)",
                         {business.id, platform::dumpJsonQ(answer)});
    return Response::json(Json{{"business", platform::toStdString(business.id)}, {"answer", answer}});
}

QCoro::Task<Response> controlSectionLink(CloudState* state, Request request) {
    const auto work = [&] { return laySectionLink(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

void addPagesRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/section-link", sectionLink);
}

void addPagesControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/section-link"),
                [s](Request request) { return controlSectionLink(s, std::move(request)); });
}

} // namespace cloud_standin
