// What the business set-up asks the cloud: the business types it offers ("/api/business-types", public),
// a person's wish to hear when their type is ready ("/api/me/business-type-interest", kept once per type)
// and the set-up's end ("/api/t/{tenant}/visibility/onboarding", kept per business with a count of notices).
// The types on offer can be changed by the control route "/_standin/business-types" ({"types": [...]} as
// the answer's list, or {"status": code} to fail with that status).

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
#include "tools/standins/cloud/sqlite_file.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The keys carry the rules: one wish per account and type, one notice row per business. The INSERT
// OR IGNORE and ON CONFLICT statements below depend on them, and the wishes' implicit rowid gives
// their order.
const char* const kSetupSchema = R"(
CREATE TABLE IF NOT EXISTS standin_setup (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS business_type_interest (
    account TEXT NOT NULL,
    type TEXT NOT NULL,
    PRIMARY KEY (account, type)
);
CREATE TABLE IF NOT EXISTS onboarding_notices (
    business TEXT PRIMARY KEY,
    app_id INTEGER NOT NULL,
    count INTEGER NOT NULL
);
)";

// The types a person may ask to hear about, which is wider than the one offered by default. The
// control route doesn't change this list: a type it adds to the answer is still refused by
// typeInterest unless it stands here.
const QStringList kKnownTypes{QStringLiteral("food"), QStringLiteral("shops"), QStringLiteral("services"),
                              QStringLiteral("beauty"), QStringLiteral("other")};

// Every query in these handlers goes through here, so the tables exist whichever route is called
// first. The schema skips what is already there and can run each time.
SqliteFile& setupFile(CloudState& state) {
    state.file().script(kSetupSchema);
    return state.file();
}

// What the control route set, or the usual answer: only food is offered.
Json typesAnswer(CloudState& state) {
    const std::optional<QVariantList> stored =
        setupFile(state).row("SELECT value FROM standin_setup WHERE key = 'types'");
    if (stored) {
        // A stored text that doesn't parse falls through to the usual answer.
        if (const std::optional<Json> parsed = platform::parseJson(stored->at(0).toString()))
            return *parsed;
    }
    return Json{{"types", Json::array({Json{{"id", "food"}}})}};
}

// Answers without looking at the request, so no session is needed. The stored object goes out as
// it is unless it asks for a failure.
Response businessTypes(CloudState& state, const Request&) {
    const Json answer = typesAnswer(state);
    // A whole-number "status" wins over any "types" beside it: {"status": 503} makes the route
    // fail with 503 until the control route sets something else. A status given as text, "503", is
    // no failure and is sent as part of the answer.
    if (const Json& status = platform::fields::member(answer, "status"); status.is_number_integer())
        throw CloudError(int(status.get<int>()), QStringLiteral("unavailable"),
                         QStringLiteral("Business types are unavailable right now."));
    return Response::json(answer);
}

Response typeInterest(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // Trimmed before the check and the insert, so " food " and "food" are the same wish and don't
    // make two rows.
    const QString type = requiredText(bodyObject(request), "type").trimmed();
    if (!kKnownTypes.contains(type))
        throw badRequest(QStringLiteral("\"type\" is not a business type."), "type");
    // A repeated wish is ignored by the primary key, which keeps the first row and with it its
    // place in the order.
    setupFile(state).run("INSERT OR IGNORE INTO business_type_interest (account, type) VALUES (?, ?)",
                         {caller.account.id, type});
    // Read after the insert so that the new wish is in the answer. Asking for beauty, shops and
    // beauty again gives ["beauty", "shops"].
    const QList<QVariantList> rows = setupFile(state).rows(
        "SELECT type FROM business_type_interest WHERE account = ? ORDER BY rowid", {caller.account.id});
    Json asked = Json::array();
    for (const QVariantList& row : rows)
        asked.push_back(row.at(0).toString().toStdString());
    return Response::json(Json{{"ok", true}, {"types", std::move(asked)}});
}

// Open to the business's owner and admins. The app id is checked before the write, so a refused
// request doesn't raise the count.
Response onboardingDone(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const Json body = bodyObject(request);
    const Json& app = platform::fields::member(body, "app_id");
    if (!app.is_number_integer())
        throw badRequest(QStringLiteral("\"app_id\" must be a whole number."), "app_id");
    // The first notice makes the row with count 1. A later one replaces the app id and adds to the
    // stored count: notices with app_id 3 and then 7 leave app_id 7 and count 2.
    setupFile(state).run("INSERT INTO onboarding_notices (business, app_id, count) VALUES (?, ?, 1) "
                         "ON CONFLICT(business) DO UPDATE SET app_id = excluded.app_id, count = count + 1",
                         {member.business().id, qint64(app.get<qint64>())});
    return Response::json(Json{{"ok", true}});
}

// Accepts any JSON object and replaces the one row under 'types'; the content is first looked at
// when businessTypes answers. An empty object is therefore sent to clients as it is, not replaced
// by the usual answer.
Response setTypes(CloudState& state, const Request& request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object())
        throw badRequest(QStringLiteral("A JSON object is required."), "body");
    setupFile(state).run("INSERT OR REPLACE INTO standin_setup (key, value) VALUES ('types', ?)",
                         {platform::dumpJsonQ(*body)});
    return Response::json(Json{{"ok", true}});
}

// What the set-up left: the onboarding notices by business and the interest wishes in order.
Response setupRecord(CloudState& state) {
    // Starts as an object, and the wishes below as an array, so with nothing recorded the answer
    // has {} and [] and not null.
    Json notices = Json::object();
    for (const QVariantList& row :
         setupFile(state).rows("SELECT business, app_id, count FROM onboarding_notices"))
        notices[row.at(0).toString().toStdString()] =
            Json{{"app_id", row.at(1).toLongLong()}, {"count", row.at(2).toLongLong()}};
    Json interest = Json::array();
    for (const QVariantList& row :
         setupFile(state).rows("SELECT account, type FROM business_type_interest ORDER BY rowid"))
        interest.push_back(Json{{"account", row.at(0).toString().toStdString()},
                                {"type", row.at(1).toString().toStdString()}});
    return Response::json(Json{{"onboarding", std::move(notices)}, {"interest", std::move(interest)}});
}

// The request is taken by value so that the coroutine owns it while the lambda refers to it.
// setTypes runs inside that lambda, so what it throws comes up in controlAnswer.
QCoro::Task<Response> controlTypes(CloudState* state, Request request) {
    const auto work = [&] { return setTypes(*state, request); };
    co_return controlAnswer(work);
}

QCoro::Task<Response> controlRecord(CloudState* state, Request) {
    const auto work = [&] { return setupRecord(*state); };
    co_return controlAnswer(work);
}

} // namespace

void addSetupRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    routes.add("GET", QStringLiteral("/api/business-types"),
               [s](const Request& request) { return businessTypes(*s, request); });
    addStateRoute(routes, state, "POST", "/api/me/business-type-interest", typeInterest);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/onboarding", onboardingDone);
}

// These go on the router itself, not through CloudRoutes like the client's routes. The handlers
// keep a plain pointer to the state, which must outlive the router.
void addSetupControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/business-types"),
                [s](Request request) { return controlTypes(s, std::move(request)); });
    router.get(QStringLiteral("/_standin/setup"),
               [s](Request request) { return controlRecord(s, std::move(request)); });
}

} // namespace cloud_standin
