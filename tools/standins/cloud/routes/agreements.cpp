// The apps an account has joined and the terms it accepted for each ("/api/me/apps", "/api/me/terms"), and
// a business's consent to the use of its data to improve the service's AI ("/api/t/{tenant}/ai-training").
// The consent is kept in memory per business; it starts allowed.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Answers two unrelated sets of requests that share a few checks. The terms routes identify the
// caller, read the app and version, compare the version with the current one, and let recordTerms
// write the account row and read it back. The consent routes work on the caller's membership
// instead, and read and write one ConsentBook that both handlers share. That book holds only
// businesses that have set a value, so a missing entry means allowed and a restart returns every
// business to that.
struct ConsentBook {
    QHash<QString, bool> allowed;
};

// Used both for the "canChange" flag and for the refusal in setAiTraining, so what a client is
// told and what it may do stay in step.
bool mayChange(const Member& member) {
    return member.membership.role == QLatin1String("owner") ||
           member.membership.role == QLatin1String("admin");
}

Response aiTraining(CloudState& state, ConsentBook& book, const Request& request) {
    const Member member = requireMember(state, request);
    // Any member may read the consent. A business with no entry reads as true, and reading doesn't
    // add one.
    return Response::json(
        Json{{"allowed", book.allowed.value(member.business().id, true)}, {"canChange", mayChange(member)}});
}

Response setAiTraining(CloudState& state, ConsentBook& book, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const std::optional<bool> allowed = optionalBool(body, "allowed");
    // The body is checked before the role, so a plain member who sends no "allowed" gets the 400
    // and not the 403. An explicit false passes this test, because only the absence of the value
    // is refused.
    if (!allowed)
        throw badRequest(QStringLiteral("Say whether the data may be used."), "allowed");
    if (!mayChange(member))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the business's owners and admins can change this."));
    book.allowed.insert(member.business().id, *allowed);
    return Response::json(Json{{"allowed", *allowed}});
}

QString knownApp(const Json& body, const char* key) {
    const QString app = requiredText(body, key);
    // The comparison is exact, so "Business" is refused. The accepted name becomes a key in the
    // stored terms, which keeps those keys to these two.
    if (app != QLatin1String("business") && app != QLatin1String("customer"))
        throw badRequest(QStringLiteral("There is no such app."), key);
    return app;
}

void requireCurrentTerms(const QString& version) {
    // A 409 tells the client that its request was well formed but its copy of the terms is out of
    // date. Callers run this before recordTerms, so an old version isn't stored.
    if (version != QLatin1String(kTermsVersion))
        throw CloudError(409, QStringLiteral("terms_version_mismatch"),
                         QStringLiteral("These terms have changed. Please read them again."));
}

// Records `version` as the account's accepted terms of `app`, joining the app first when `join`.
AccountRecord recordTerms(CloudState& state, const AccountRecord& account, const QString& app,
                          const QString& version, bool join) {
    // An account without a stored list counts as having joined "business". Joining "customer" then
    // gives ["business", "customer"], while joining an app already listed leaves the list as it
    // is.
    QStringList apps = account.apps.value_or(QStringList{QStringLiteral("business")});
    if (join && !apps.contains(app))
        apps.append(app);
    // Terms already accepted for other apps are kept, and only the entry for `app` is replaced.
    // Without a stored object the start is "business" at the current version, matching the default
    // list above.
    Json terms = account.appTerms.is_object() ? account.appTerms : Json{{"business", kTermsVersion}};
    terms[platform::toStdString(app)] = platform::toStdString(version);
    Json list = Json::array();
    for (const QString& name : apps)
        list.push_back(platform::toStdString(name));
    // Both columns are written in one statement, even when `join` is false, so an account that
    // relied on the default list has it stored from then on.
    state.file().run("UPDATE accounts SET apps = ?, app_terms = ? WHERE id = ?",
                     {platform::dumpJsonQ(list), platform::dumpJsonQ(terms), account.id});
    return activeAccount(state, account.id);
}

Response joinApp(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    const QString app = knownApp(body, "app");
    const QString version = requiredText(body, "terms_version");
    requireCurrentTerms(version);
    // The answer is built from the record read back after the update, because `caller.account`
    // still holds the apps and terms from before it.
    const AccountRecord joined = recordTerms(state, caller.account, app, version, true);
    return Response::json(Json{{"user", userJson(joined)}});
}

Response acceptTerms(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    const QString version = requiredText(body, "version");
    const QString app = knownApp(body, "app");
    requireCurrentTerms(version);
    // Without joining, the terms of an app missing from the account's list are still recorded, and
    // the list doesn't gain that app.
    recordTerms(state, caller.account, app, version, false);
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addAgreementRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // Both consent handlers hold this pointer, so the book lives as long as either of them. The
    // state is held by plain pointer and must outlive the routes.
    auto book = std::make_shared<ConsentBook>();
    addStateRoute(routes, state, "POST", "/api/me/apps", joinApp);
    addStateRoute(routes, state, "POST", "/api/me/terms", acceptTerms);
    routes.add("GET", QStringLiteral("/api/t/{tenant}/ai-training"),
               [s, book](const Request& request) { return aiTraining(*s, *book, request); });
    routes.add("PUT", QStringLiteral("/api/t/{tenant}/ai-training"),
               [s, book](const Request& request) { return setAiTraining(*s, *book, request); });
}

} // namespace cloud_standin
