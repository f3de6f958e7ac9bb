// A business's smaller routes (website level, refund policy, statement, number hand-overs) and
// the account's e-mail change and authenticator set-up. Site levels and refund policies live in the
// process's memory; everything else is made up from the state or fixed.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/routes/two_step_totp.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include <QMap>
#include <QPair>
#include <QUrl>

#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// What the routes write, for as long as the process runs.
struct BusinessMemory {
    // (business id, site) -> level.
    QMap<QPair<QString, qint64>, qint64> levels;
    // business id -> refund in percent while an order is being prepared.
    QMap<QString, qint64> refundPercents;
};

// A site id is written in decimal digits; anything else names no site.
qint64 requestedSite(const Request& request) {
    // Nothing below changes state, so a refused site leaves the memory as it was.
    const QString text = request.param(QStringLiteral("site"));
    bool ok = false;
    const qint64 site = text.toLongLong(&ok);
    // The round trip through a number refuses spellings that parse but are not the plain form:
    // "007" parses to 7, whose text "7" differs, so it is not found. The same goes for "+5" or
    // surrounding spaces. Without it, several paths would name one site.
    if (!ok || site <= 0 || text != QString::number(site))
        throw notFound();
    return site;
}

// Any member may read the level; unlike the PUT route, no role is asked for. A site nobody has set
// answers 1, and reading it stores nothing, because value() on a QMap does not insert.
Response siteLevelAnswer(CloudState& state, BusinessMemory& memory, const Request& request) {
    const Member member = requireMember(state, request);
    const qint64 site = requestedSite(request);
    return Response::json(Json{{"level", memory.levels.value({member.business().id, site}, 1)}});
}

// Checks run in a fixed order: membership, the site in the path, the role, then the body. A
// malformed site is therefore answered as not found before the caller's role is looked at, and a
// wrong body is reported only to an owner or admin.
Response setSiteLevelAnswer(CloudState& state, BusinessMemory& memory, const Request& request) {
    const Member member = requireMember(state, request);
    const qint64 site = requestedSite(request);
    requireRole(member, {"owner", "admin"});
    const Json body = bodyObject(request);
    const auto level = body.find("level");
    // The order of the tests matters: find() may return end(), which must not be dereferenced, and
    // get() on a text or object would throw its own JSON error instead of this answer. A level of
    // "2" or 2.0 is refused, since neither is stored as a JSON integer.
    if (level == body.end() || !level->is_number_integer() || level->get<qint64>() < 1 ||
        level->get<qint64>() > 3)
        throw badRequest(QStringLiteral("\"level\" must be a whole number from 1 to 3."), "level");
    // The business id is part of the key, so the same site number under two businesses keeps two
    // levels. Setting a level again replaces the earlier one.
    memory.levels.insert({member.business().id, site}, level->get<qint64>());
    return Response::json(Json{{"ok", true}, {"level", level->get<qint64>()}});
}

// A business that has set nothing answers 50. A stored 0 is a real choice and comes back as 0,
// because the default applies only when the key is absent.
Response refundPolicyAnswer(CloudState& state, BusinessMemory& memory, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(Json{{"preparing_percent", memory.refundPercents.value(member.business().id, 50)}});
}

// Only the shares the panel offers are kept.
Response setRefundPolicyAnswer(CloudState& state, BusinessMemory& memory, const Request& request) {
    // The business comes from the member found for the request, not from the body, so the body
    // cannot choose whose policy is written.
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const Json body = bodyObject(request);
    const auto percent = body.find("preparing_percent");
    // The range and the remainder work together: 30 leaves 5 when divided by 25 and is refused,
    // while 125 leaves nothing and is stopped only by the upper bound.
    if (percent == body.end() || !percent->is_number_integer() || percent->get<qint64>() < 0 ||
        percent->get<qint64>() > 100 || percent->get<qint64>() % 25 != 0)
        throw badRequest(QStringLiteral("\"preparing_percent\" must be 0, 25, 50, 75 or 100."),
                         "preparing_percent");
    // Stored only after every check has passed, under the key that the GET route reads.
    memory.refundPercents.insert(member.business().id, percent->get<qint64>());
    return Response::json(Json{{"preparing_percent", percent->get<qint64>()}});
}

// The net is worked out here so that it cannot drift from the other two figures: 2450 less a fee
// of 98 gives 2352.
Json statementRow(const char* at, const char* description, qint64 amount, qint64 fee, qint64 order) {
    return Json{{"at", at},
                {"description", description},
                {"currency", "gbp"},
                {"status", "paid"},
                {"amount", amount},
                {"fee", fee},
                {"net", amount - fee},
                {"order", order},
                {"kind", "charge"},
                {"feeBasis", "website"}};
}

Response transactionsAnswer(CloudState& state, const Request& request) {
    // The returned member is not needed, because the rows are the same for every business; the
    // call stays for its check of the caller.
    requireMember(state, request);
    Json rows = Json::array();
    rows.push_back(statementRow("2026-03-02T09:30:00Z", "Website order", 2450, 98, 101));
    rows.push_back(statementRow("2026-03-03T18:05:00Z", "Website order", 1200, 48, 102));
    Json answer = Json::object();
    answer["transactions"] = std::move(rows);
    answer["complete"] = true;
    // The figures under "minimum" have to agree with the rows above: the fees 98 and 48 make 146,
    // and 2000 less 146 leaves the charge of 1854. Changing a row's fee means changing both
    // numbers here.
    answer["vat"] = Json{{"charged", true}, {"number", "GB123456789"}, {"ratePercent", 20}};
    answer["minimum"] = Json{{"minimum", 2000},
                             {"fees", 146},
                             {"charge", 1854},
                             {"currency", "gbp"},
                             {"renews", "2026-04-01T00:00:00Z"},
                             {"past", Json::array()}};
    return Response::json(answer);
}

Response numberHandoversAnswer(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // An answer held for this business replaces the fixed one completely; the two are not merged.
    // An empty object held there still counts as an answer, as the test is for a value being
    // present.
    if (std::optional<Json> moves = numberHandovers(member.business().id))
        return Response::json(Json{{"numbers", std::move(*moves)}});
    const Json port{{"accountNumber", "ACC-0042"}, {"accountNumberDigits", "0042"}, {"pinNeeded", true}};
    const Json handover{{"id", "ho_1"},
                        {"refId", "num_1"},
                        {"kind", "number"},
                        {"target", "Other Carrier Ltd"},
                        {"how", "port"},
                        {"status", "waiting"},
                        {"createdAt", "2026-03-01T12:00:00Z"},
                        {"port", port}};
    // "numbers" is an object keyed by the phone number itself, not an array, so a reader finds a
    // hand-over by its number.
    return Response::json(Json{{"numbers", Json{{"+447700900123", handover}}}});
}

// The secret is kept for POST "/api/auth/totp/enable" to check the app's first code against; it is never
// printed.
Response totpSetupAnswer(CloudState& state, const Request& request) {
    // Setting up an authenticator belongs to the account, so a signed-in caller is enough and no
    // business is looked up.
    const Caller caller = requireBearer(state, request);
    const QString secret = issueTotpSecret(state, caller.account);
    // The label is percent-encoded as a whole, turning ":" into %3A and "@" into %40. An e-mail
    // containing "?" or "&" would otherwise end the label early and spill into the parameters.
    const QString label =
        QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Brenvik:") + caller.account.email));
    const QString uri = QStringLiteral("otpauth://totp/") + label + QStringLiteral("?secret=") + secret +
                        QStringLiteral("&issuer=Brenvik");
    return Response::json(Json{{"secret", secret.toStdString()}, {"uri", uri.toStdString()}});
}

} // namespace

// The handlers keep a plain pointer to the state, so the state must outlive the routes. The last
// three routes need no memory of their own and go through addStateRoute.
void addBusinessRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // The four handlers below share this one object, which is how a GET sees what a PUT wrote.
    // Each holds a shared pointer to it, so it lives on after this function returns.
    auto memory = std::make_shared<BusinessMemory>();
    routes.add("GET", QStringLiteral("/api/t/{tenant}/sites/{site}/level"),
               [s, memory](const Request& request) { return siteLevelAnswer(*s, *memory, request); });
    routes.add("PUT", QStringLiteral("/api/t/{tenant}/sites/{site}/level"),
               [s, memory](const Request& request) { return setSiteLevelAnswer(*s, *memory, request); });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/market/refund-policy"),
               [s, memory](const Request& request) { return refundPolicyAnswer(*s, *memory, request); });
    routes.add("PUT", QStringLiteral("/api/t/{tenant}/market/refund-policy"),
               [s, memory](const Request& request) { return setRefundPolicyAnswer(*s, *memory, request); });
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/transactions/brenvik", transactionsAnswer);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/handovers/numbers", numberHandoversAnswer);
    addStateRoute(routes, state, "POST", "/api/auth/totp/setup", totpSetupAnswer);
}

} // namespace cloud_standin
