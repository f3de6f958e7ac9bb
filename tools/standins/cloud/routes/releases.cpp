// Release notes per app and which of them the signed-in person has seen.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <set>
#include <string>
#include <utility>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// A seen report names at most this many releases.
constexpr std::size_t kMostReported = 200;

// The notes of each app, newest first, as the service publishes them.
const Json& releasesOf(const QString& app) {
    // The lists are function-local statics because the function hands out references to them.
    // Raising a release's "revision" makes it unread again for people who saw the earlier one:
    // someone who reported rel_business_3 at revision 1 still has revision 2 unseen.
    static const Json business = Json::array({
        Json{{"id", "rel_business_3"},
             {"revision", 2},
             {"title", "Plans and sign-in"},
             {"release_date", "2026-12-14"},
             {"notes", Json::array({"Sign in with a passkey or your fingerprint.", "Plans open faster."})}},
        Json{{"id", "rel_business_2"},
             {"revision", 1},
             {"title", "Invitations"},
             {"release_date", "2026-11-30"},
             {"notes", Json::array({"An invitation can now be declined."})}},
    });
    static const Json food = Json::array({
        Json{{"id", "rel_food_1"},
             {"revision", 1},
             {"title", "Starred restaurants"},
             {"release_date", "2026-12-01"},
             {"notes", Json::array({"Keep your favourite restaurant at the top."})}},
    });
    static const Json none = Json::array();
    if (app == u"business")
        return business;
    if (app == u"food")
        return food;
    return none;
}

// Both routes pass the path's app through here before they look anything up, so a name other than
// "business" or "food" ends in a 404 and never reaches the empty list in releasesOf.
QString releaseApp(const Request& request) {
    const QString app = request.param(QStringLiteral("app"));
    if (app != u"business" && app != u"food")
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("There are no releases for this app."));
    return app;
}

// A release's id and revision as one key: both are any JSON value, compared by their compact text.
std::pair<QString, QString> keyOf(const Json& release) {
    // Dumping keeps the JSON type in the key: the number 1 becomes 1 while the text "1" keeps its
    // quotes, so the two differ. feed and markSeen must both build keys here, or stored rows would
    // stop matching.
    return {QString::fromStdString(release.value("id", Json()).dump()),
            QString::fromStdString(release.value("revision", Json()).dump())};
}

Response feed(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString app = releaseApp(request);
    std::set<std::pair<QString, QString>> seen;
    for (const QVariantList& row :
         state.file().rows("SELECT release, revision FROM seen_releases WHERE account = ? AND app = ?",
                           {caller.account.id, app}))
        seen.insert({row[0].toString(), row[1].toString()});
    bool unread = false;
    // One published release missing from the seen set is enough to make the whole feed unread.
    // Seen rows that match no published release have no effect.
    for (const Json& release : releasesOf(app))
        unread = unread || !seen.contains(keyOf(release));
    return Response::json(Json{{"unread", unread}, {"releases", releasesOf(app)}});
}

Response markSeen(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString app = releaseApp(request);
    const Json body = bodyObject(request);
    const auto reported = body.find("releases");
    // Exactly 200 entries still pass, and an empty list is accepted and writes nothing.
    if (reported == body.end() || !reported->is_array() || reported->size() > kMostReported)
        throw badRequest(QStringLiteral("releases must be a list of releases."), "releases");
    // The whole list is checked before the first write, so one malformed entry refuses the report
    // without marking the others as seen. Whether a release was ever published is not checked.
    for (const Json& release : *reported) {
        if (!release.is_object() || !release.contains("id") || !release.contains("revision"))
            throw badRequest(QStringLiteral("Each release needs its id and revision."), "releases");
    }
    // The rows go in as one transaction. OR IGNORE skips a row that would break a uniqueness rule,
    // where a plain INSERT would fail the report.
    state.file().transaction([&] {
        for (const Json& release : *reported) {
            const auto [id, revision] = keyOf(release);
            state.file().run(
                "INSERT OR IGNORE INTO seen_releases (account, app, release, revision) VALUES (?, ?, ?, ?)",
                {caller.account.id, app, id, revision});
        }
    });
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addReleaseRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/releases/{app}", feed);
    addStateRoute(routes, state, "POST", "/api/releases/{app}/seen", markSeen);
}

} // namespace cloud_standin
