// A business's Google Business Profile connection under "/api/t/{tenant}/google-profile": the profile, its
// listing analysis and candidate listings, connecting through a consent page the stand-in serves on its
// loopback address ("/google/consent?token="), the manager invitation, choosing the listing and what is put
// on it, publishing, the review link and disconnecting; with the control route "/_standin/google" that lays
// a business's profile and moves it into and out of waiting for the manager invitation. Members read;
// owners and admins change. Kept in the state file, in a table of this area made on first use.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/html_page.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QUrl>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace google_routes {

using platform::http::Request;
using platform::http::Response;

// Plays a business's Google connection as one JSON document per business, holding the profile, the
// listings, the analysis and, while a consent page is open, the hash of its token. Handlers load
// the document, change their copy and write it back whole; a change that is not written back is
// lost. The usual path runs from connect through the consent page to "choose_listing", then to
// "ready" once a listing is chosen and "up_to_date" after publishing. The control route can lay
// any part of the document or finish the manager invitation instead of the consent page. No
// handler here calls Google.
constexpr qsizetype kMaxReviewLink = 2048;
// Used both to build the address handed out by postConnect and to register the page, so the two
// cannot drift apart.
constexpr char kConsentPage[] = "/google/consent";

// The whole document sits in one text column, so a new member needs no change to the table.
void ensureTable(CloudState& state) {
    state.file().run(
        "CREATE TABLE IF NOT EXISTS google_state (business TEXT PRIMARY KEY, data TEXT NOT NULL)");
}

// Enabled with access approved but not connected; two listings to choose from once connected.
Json defaults() {
    // The starting document of a business with nothing stored. Reading does not save it, so an
    // edit here reaches the businesses that have made no change yet, while the others keep the
    // document they stored.
    const Json profile{
        {"enabled", true},
        {"api_approved", true},
        {"connected", false},
        {"manager_waiting", false},
        {"manager_email", "maps-manager@brenvik.example"},
        {"manager_video_url", "https://video.brenvik.example/add-manager"},
        {"status", "not_connected"},
        {"listing", Json::object()},
        {"last_error", nullptr},
        {"publish_website", true},
        {"publish_ordering", true},
        {"website_choice", nullptr},
        {"website_options",
         Json::array(
             {Json{{"key", "site"}, {"url", "https://bakery.brenvik.example/"}, {"label", "Brenvik website"}},
              Json{{"key", "food"},
                   {"url", "https://food.brenvik.example/o/bakery"},
                   {"label", "Brenvik Food page"}}})},
        {"preview", Json{{"FOOD_ORDERING", "https://food.brenvik.example/o/bakery?ch=google"},
                         {"FOOD_TAKEOUT", "https://food.brenvik.example/o/bakery?ch=google&mode=collect"}}},
        {"hours_sync_enabled", false},
        {"performance_enabled", false},
        {"review_link", nullptr},
    };
    // The second listing has no address, so a reader of the list has to cope with that member
    // being absent. The names are what putListing matches against.
    const Json listings = Json::array(
        {Json{{"name", "locations/101"}, {"title", "Olivia's Bakery"}, {"address", "1 High Street, Leeds"}},
         Json{{"name", "locations/102"}, {"title", "Olivia's Market Stall"}}});
    const Json analysis{{"missing_hours", false},  {"missing_photos", true},     {"missing_menu", false},
                        {"missing_website", true}, {"missing_order_link", true}, {"rating", 4.6},
                        {"rating_count", 12}};
    return Json{{"profile", profile}, {"listings", listings}, {"analysis", analysis}};
}

// Returns a copy of the business's document. A missing row, text that does not parse and JSON that
// is not an object all lead to the defaults, so callers get an object in each case.
Json stored(CloudState& state, const QString& business) {
    ensureTable(state);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM google_state WHERE business = ?", {business})) {
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    return defaults();
}

// Replaces the whole row, so the data passed in should come from stored() or from the row itself;
// a document built from scratch would drop the laid listings or a pending consent hash.
void keep(CloudState& state, const QString& business, const Json& data) {
    ensureTable(state);
    state.file().run("INSERT OR REPLACE INTO google_state (business, data) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(data)});
}

// The gate for the app's changing handlers: it runs before they read the body or the state, so a
// plain member gets 403 whatever was sent.
Member changer(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (member.membership.role != u"owner" && member.membership.role != u"admin")
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin can change the Google connection."));
    return member;
}

void requireConnected(const Json& profile) {
    // Anything but the JSON value true counts as not connected, including a missing member or a 1
    // laid by the control route.
    if (profile.value("connected", Json(false)) != Json(true))
        throw CloudError(409, QStringLiteral("not_connected"), QStringLiteral("Google isn't connected."));
}

// Connecting and disconnecting both leave an empty object here, so the test is for a name inside
// the listing and not for the listing itself.
bool listingChosen(const Json& profile) {
    const Json listing = profile.value("listing", Json::object());
    return listing.is_object() && listing.value("name", Json()).is_string();
}

// Connected to Google without a listing yet: the person chooses one next.
void connectProfile(Json& profile) {
    // Shared by the consent page and the control route. It forgets the earlier listing, so
    // connecting again means choosing again, but leaves the publish switches, the website choice
    // and the review link as they were.
    profile["connected"] = true;
    profile["manager_waiting"] = false;
    profile["status"] = "choose_listing";
    profile["listing"] = Json::object();
    profile["last_error"] = nullptr;
}

// Sends the profile alone; the consent hash lies beside it in the document and so stays out of the
// app's answers.
Response profileAnswer(const Json& data) {
    return Response::json(data.value("profile", Json::object()));
}

Response getProfile(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return profileAnswer(stored(state, member.business().id));
}

// The connection is checked before the listing, so a business with neither gets "not_connected"
// and not "no_listing".
Response getAnalysis(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json data = stored(state, member.business().id);
    requireConnected(data["profile"]);
    if (!listingChosen(data["profile"]))
        throw CloudError(409, QStringLiteral("no_listing"), QStringLiteral("Choose your listing first."));
    return Response::json(data.value("analysis", Json::object()));
}

Response getListings(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json data = stored(state, member.business().id);
    // Needs the connection but no chosen listing, since this is the list the person chooses from.
    requireConnected(data["profile"]);
    return Response::json(Json{{"listings", data.value("listings", Json::array())}});
}

Response postConnect(CloudState& state, const Request& request) {
    const Member member = changer(state, request);
    Json data = stored(state, member.business().id);
    const QString token = randomToken();
    const QString address = loopbackPageAddress(request, kConsentPage, token);
    // Only the hash is stored; the token itself goes out in the address. There is one slot per
    // business, so asking again replaces the hash and the page address handed out before stops
    // working. The profile does not change until the page is visited.
    data["consent"] = secretHash(token).toStdString();
    keep(state, member.business().id, data);
    return Response::json(Json{{"url", address.toStdString()}});
}

// The browser's visit stands for Google's consent: the business's profile connects, once per token.
Response consentPage(CloudState& state, const Request& request) {
    const QString token = request.queryValue(QStringLiteral("token"));
    // The page asks for no sign-in, so the token alone tells which business is meant. An empty one
    // skips the search and gets the 404 page.
    if (!token.isEmpty()) {
        const std::string hash = secretHash(token).toStdString();
        ensureTable(state);
        // The address does not name the business, so the stored documents are searched for the
        // hash of the token. Rows that do not parse or have no pending consent are passed over.
        for (const QVariantList& fields : state.file().rows("SELECT business, data FROM google_state")) {
            std::optional<Json> data = platform::parseJson(fields.at(1).toString());
            if (!data || !data->is_object() || data->value("consent", Json()) != Json(hash))
                continue;
            // Erased in the same write that connects the profile, which is what makes the token
            // work once: a second visit finds no match and gets the 404 page.
            data->erase("consent");
            connectProfile((*data)["profile"]);
            keep(state, fields.at(0).toString(), *data);
            return htmlPage(200, QStringLiteral("Google connected"),
                            QStringLiteral("<p>Google is connected. You can go back to Brenvik.</p>"));
        }
    }
    return htmlPage(404, QStringLiteral("Page not available"),
                    QStringLiteral("<p>This consent page has expired or was already used.</p>"));
}

Response postManager(CloudState& state, const Request& request) {
    const Member member = changer(state, request);
    Json data = stored(state, member.business().id);
    // Only marks the wait; the connection stays as it is. The mark goes when the profile connects,
    // by the consent page or by "managerWaiting": false on the control route, or when it is
    // disconnected.
    data["profile"]["manager_waiting"] = true;
    keep(state, member.business().id, data);
    return profileAnswer(data);
}

bool optionKnown(const Json& profile, const QString& key) {
    for (const Json& option : profile.value("website_options", Json::array())) {
        if (option.is_object() && platform::fields::textForm(option.value("key", Json())) == key)
            return true;
    }
    return false;
}

// The body is checked first, then the connection, the listing and the website choice, and only
// then is the profile changed. A refusal at any step therefore leaves the stored document as it
// was.
Response putListing(CloudState& state, const Request& request) {
    const Member member = changer(state, request);
    const Json body = bodyObject(request);
    const QString name = requiredText(body, "listing");
    const std::optional<bool> website = optionalBool(body, "website");
    const std::optional<bool> ordering = optionalBool(body, "ordering");
    const std::optional<QString> choice = optionalText(body, "website_choice");
    if (!website || !ordering)
        throw badRequest(QStringLiteral("Say whether the website and the ordering links go on Google."),
                         website ? "ordering" : "website");
    // At least one of the two has to be true; both false would leave nothing to put on the
    // listing.
    if (!*website && !*ordering)
        throw badRequest(QStringLiteral("Keep the website address or the ordering links on Google."),
                         "website");
    Json data = stored(state, member.business().id);
    Json& profile = data["profile"];
    requireConnected(profile);
    // Stays null until a listing matches, which is how the check after the loop tells an unknown
    // name. If laid listings share a name, the last one wins.
    Json chosen;
    for (const Json& listing : data.value("listings", Json::array())) {
        if (listing.is_object() && platform::fields::textForm(listing.value("name", Json())) == name)
            chosen = listing;
    }
    if (chosen.is_null())
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("That listing isn't yours on Google."));
    if (choice && !optionKnown(profile, *choice))
        throw badRequest(QStringLiteral("That website address isn't one of yours."), "website_choice");
    // Copies the name and title but not the address; a listing without a title gets an empty one.
    // The string name is what listingChosen looks for later.
    profile["listing"] = Json{{"name", chosen["name"]}, {"title", chosen.value("title", Json(""))}};
    profile["publish_website"] = *website;
    profile["publish_ordering"] = *ordering;
    // Leaving the choice out clears an earlier one, since each call sets the whole selection.
    profile["website_choice"] = choice ? Json(choice->toStdString()) : Json(nullptr);
    profile["status"] = "ready";
    profile["last_error"] = nullptr;
    keep(state, member.business().id, data);
    return profileAnswer(data);
}

// Publishing is just the change of status, from "ready" to "up_to_date" in the usual course.
// Publishing again gives the same answer.
Response postPublish(CloudState& state, const Request& request) {
    const Member member = changer(state, request);
    Json data = stored(state, member.business().id);
    requireConnected(data["profile"]);
    if (!listingChosen(data["profile"]))
        throw CloudError(409, QStringLiteral("no_listing"), QStringLiteral("Choose your listing first."));
    data["profile"]["status"] = "up_to_date";
    keep(state, member.business().id, data);
    return profileAnswer(data);
}

Response putReviewLink(CloudState& state, const Request& request) {
    const Member member = changer(state, request);
    // Trimmed before both checks, so a link of blanks is refused as empty and surrounding blanks
    // do not count towards the limit. The form of the link is not checked, because a Place ID is
    // accepted as well, and no connection is needed to save one.
    const QString link = platform::fields::trimmed(requiredText(bodyObject(request), "link"));
    if (link.isEmpty())
        throw badRequest(QStringLiteral("Paste your Google Maps link or Place ID."), "link");
    if (link.size() > kMaxReviewLink)
        throw badRequest(QStringLiteral("A link has at most %1 characters.").arg(kMaxReviewLink), "link");
    Json data = stored(state, member.business().id);
    data["profile"]["review_link"] = link.toStdString();
    keep(state, member.business().id, data);
    return profileAnswer(data);
}

// Takes back the connection, the listing and the website choice; the review link, the publish
// switches and the candidate listings stay for the next connection. It succeeds on a profile that
// is not connected too.
Response deleteProfile(CloudState& state, const Request& request) {
    const Member member = changer(state, request);
    Json data = stored(state, member.business().id);
    Json& profile = data["profile"];
    profile["connected"] = false;
    profile["manager_waiting"] = false;
    profile["status"] = "not_connected";
    profile["listing"] = Json::object();
    profile["website_choice"] = nullptr;
    // Drops a pending consent, so a page address handed out before disconnecting cannot connect
    // the business again.
    data.erase("consent");
    keep(state, member.business().id, data);
    return profileAnswer(data);
}

// POST "/_standin/google" {"business", "profile"? (members replacing the profile's), "listings"? (list),
// "analysis"? (object), "managerWaiting"? (true: waiting for the invitation; false: the invitation came
// and the profile is connected)}.
Response layGoogle(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // The shapes are checked before the document is loaded, so a request refused here changes
    // nothing.
    if (body.contains("profile") && !body["profile"].is_object())
        throw badRequest(QStringLiteral("\"profile\" must be an object."), "profile");
    if (body.contains("listings") && !body["listings"].is_array())
        throw badRequest(QStringLiteral("\"listings\" must be a list."), "listings");
    if (body.contains("analysis") && !body["analysis"].is_object())
        throw badRequest(QStringLiteral("\"analysis\" must be an object."), "analysis");
    const std::optional<bool> waiting = optionalBool(body, "managerWaiting");
    Json data = stored(state, business.id);
    // Merges one level deep: members not named keep their value, while a named one is replaced
    // whole. Sending {"preview": {}} empties the preview, and null stores a null instead of
    // removing the member.
    if (body.contains("profile")) {
        for (const auto& [key, value] : body["profile"].items())
            data["profile"][key] = value;
    }
    // Unlike the profile, these two are replaced whole, so a laid analysis has to bring each
    // member the test wants to see.
    for (const char* key : {"listings", "analysis"}) {
        if (body.contains(key))
            data[key] = body[key];
    }
    // Applied after the merge, so it sees what the same request laid: "profile":
    // {"manager_waiting": true} with "managerWaiting": false connects the profile, and connecting
    // then clears any listing laid with it. False on a profile that is not waiting does nothing,
    // and leaving the member out keeps the flag as it is.
    if (waiting && *waiting)
        data["profile"]["manager_waiting"] = true;
    else if (waiting && data["profile"].value("manager_waiting", Json(false)) == Json(true))
        connectProfile(data["profile"]);
    keep(state, business.id, data);
    return Response::json(Json{{"business", business.id.toStdString()},
                               {"profile", data["profile"]},
                               {"listings", data["listings"]},
                               {"analysis", data["analysis"]}});
}

// Turns a CloudError into the control routes' own error answer; other exceptions pass through. The
// request is held by value so that it lives as long as the coroutine.
QCoro::Task<Response> controlGoogle(CloudState* state, Request request) {
    Response answer;
    try {
        answer = layGoogle(*state, request);
    } catch (const CloudError& error) {
        answer = standinError(error.status(), error.code(), error.message());
    }
    co_return answer;
}

} // namespace google_routes
} // namespace

void addGoogleRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace google_routes;
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile", getProfile);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/google-profile", deleteProfile);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile/analysis", getAnalysis);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile/listings", getListings);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/google-profile/connect", postConnect);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/google-profile/manager", postManager);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/google-profile/listing", putListing);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/google-profile/publish", postPublish);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/google-profile/review-link", putReviewLink);
    // The one route here without a {tenant}: a browser opens it, and the token leads to the
    // business.
    addStateRoute(routes, state, "GET", kConsentPage, consentPage);
}

void addGoogleControlRoute(platform::http::Router& router, CloudState& state) {
    using namespace google_routes;
    // Captured by the handler and used on each later request, so the state has to outlive the
    // router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/google"),
                [s](Request request) { return controlGoogle(s, std::move(request)); });
}

} // namespace cloud_standin
