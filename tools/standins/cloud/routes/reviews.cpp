// A business's reviews: its own reviews under "/api/t/{tenant}/market/reviews" with the owner's reply, and
// the reviews of its Google profile under "/api/t/{tenant}/google-profile/reviews" with posting, replacing
// and deleting the reply and the AI's suggested reply; with the control route "/_standin/reviews" that
// lays a business's reviews. Members read them; owners and admins answer them. Kept in the state file, in
// a table of this area made on first use.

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
// Named apart: the stand-in's files share translation units.
namespace reviews_routes {

using platform::http::Request;
using platform::http::Response;

// Both limits are compared with QString::size(), which counts UTF-16 units, so an emoji outside
// the basic plane uses up two of the 500.
constexpr qsizetype kMaxOwnReply = 500;
constexpr qsizetype kMaxGoogleReply = 4096;

// Run by stored and keep alike, so neither depends on the other having been called first. IF NOT
// EXISTS makes repeating it harmless to the rows already there.
void ensureTable(CloudState& state) {
    state.file().run(
        "CREATE TABLE IF NOT EXISTS reviews_state (business TEXT PRIMARY KEY, data TEXT NOT NULL)");
}

// No reviews, Google replies allowed, until a test lays others.
Json defaults() {
    return Json{{"market", Json::array()},
                {"google", Json::array()},
                {"replyEnabled", true},
                {"drafts", Json::object()}};
}

// Gives back the business's whole document as a copy. Changes to it are lost unless the caller
// passes it to keep. A row whose text doesn't parse to an object is treated like no row and yields
// the defaults.
Json stored(CloudState& state, const QString& business) {
    ensureTable(state);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM reviews_state WHERE business = ?", {business})) {
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    return defaults();
}

// Replaces the whole row, so the caller must hand over the full document it got from stored; a
// document with only the changed part would drop the other lists and the switch.
void keep(CloudState& state, const QString& business, const Json& data) {
    ensureTable(state);
    state.file().run("INSERT OR REPLACE INTO reviews_state (business, data) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(data)});
}

// The changing routes and the draft route start here, where the reading routes call requireMember
// directly. Membership is settled first, then the role, so the 403 below is for members with
// another role.
Member answerer(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (member.membership.role != u"owner" && member.membership.role != u"admin")
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin can answer reviews."));
    return member;
}

// The laid entry with that id in the list; a laid entry that is no object is never found.
Json& entryOf(Json& list, const QString& id) {
    // The result refers into the caller's list, so a change made through it lands in the document
    // that is later kept. A list that is no array, such as the null that data["market"] creates
    // when the member is missing, falls through to the 404.
    if (list.is_array()) {
        for (Json& entry : list) {
            // The id from the path is text while a laid id may be any JSON value, so the entry's
            // id is compared in its text form. With duplicate ids the first entry wins.
            if (entry.is_object() && platform::fields::textForm(entry.value("id", Json())) == id)
                return entry;
        }
    }
    throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That review isn't known."));
}

// Trimming serves only the blank check: a reply of spaces is refused, but any other text is
// measured and returned with its outer spaces. The route supplies its own limit in "most".
QString replyText(const Request& request, qsizetype most) {
    const Json body = bodyObject(request);
    const QString text = requiredText(body, "text");
    if (platform::fields::trimmed(text).isEmpty())
        throw badRequest(QStringLiteral("Write a reply first."), "text");
    if (text.size() > most)
        throw badRequest(QStringLiteral("A reply has at most %1 characters.").arg(most), "text");
    return text;
}

// A document without "replyEnabled" counts as switched on, while any stored value other than true
// counts as off. Posting, deleting and drafting a Google reply call this; reading the reviews
// doesn't.
void requireGoogleReplies(const Json& data) {
    if (data.value("replyEnabled", Json(true)) != Json(true))
        throw CloudError(403, QStringLiteral("replies_off"),
                         QStringLiteral("Replies to Google reviews are turned off for this business."));
}

Response ownReviews(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(
        Json{{"reviews", stored(state, member.business().id).value("market", Json::array())}});
}

Response replyToOwn(CloudState& state, const Request& request) {
    const Member member = answerer(state, request);
    // The text is checked before the review is looked up, so a blank reply gets its 400 even when
    // the review is unknown or already answered.
    const QString text = replyText(request, kMaxOwnReply);
    Json data = stored(state, member.business().id);
    Json& review = entryOf(data["market"], request.param(QStringLiteral("id")));
    // An own review takes one reply and this route never replaces it, unlike the Google one. A
    // missing "reply" and a null one both mean it is still open.
    if (!review.value("reply", Json()).is_null())
        throw CloudError(409, QStringLiteral("already_replied"),
                         QStringLiteral("This review has a reply already."));
    review["reply"] = text.toStdString();
    // The review is a reference into data, so the reply is already in the document that keep
    // writes; this copy is what the client gets back.
    const Json changed = review;
    keep(state, member.business().id, data);
    return Response::json(Json{{"review", changed}});
}

Response googleReviews(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json data = stored(state, member.business().id);
    return Response::json(Json{{"reviews", data.value("google", Json::array())},
                               {"reply_enabled", data.value("replyEnabled", Json(true))}});
}

// Google takes a new or replaced reply for review: it waits to be published.
Response putGoogleReply(CloudState& state, const Request& request) {
    const Member member = answerer(state, request);
    Json data = stored(state, member.business().id);
    // The switch is checked before the text and the review, so with replies turned off the answer
    // is 403 whatever was sent.
    requireGoogleReplies(data);
    const QString text = replyText(request, kMaxGoogleReply);
    Json& review = entryOf(data["google"], request.param(QStringLiteral("id")));
    // An existing reply is simply overwritten, and its status goes back to PENDING whatever it was
    // before.
    review["reply"] = text.toStdString();
    review["reply_status"] = "PENDING";
    keep(state, member.business().id, data);
    return Response::json(Json{{"ok", true}});
}

// Only suggests a text: nothing is kept, and the review's "reply" and status stay as they are.
Response draftGoogleReply(CloudState& state, const Request& request) {
    const Member member = answerer(state, request);
    const Json data = stored(state, member.business().id);
    requireGoogleReplies(data);
    const QString id = request.param(QStringLiteral("id"));
    // entryOf needs a list it may hand out a changeable reference to, so it works on a copy here;
    // the document itself is const. The copy must outlive the reference taken next.
    Json google = data.value("google", Json::array());
    // The review is looked up before the laid draft, so a draft laid for an id that isn't among
    // the Google reviews still ends in a 404.
    const Json& review = entryOf(google, id);
    const Json laid = data.value("drafts", Json::object()).value(id.toStdString(), Json());
    // A laid draft is used only when it is text. Anything else, including none, leads to the
    // sentence below, which greets the author by name or "there" when the review has none.
    if (laid.is_string())
        return Response::json(Json{{"draft", laid}});
    QString author = platform::fields::textForm(review.value("author", Json()));
    if (author.isEmpty())
        author = QStringLiteral("there");
    return Response::json(
        Json{{"draft", QStringLiteral("Thank you for your review, %1. We hope to see you again soon.")
                           .arg(author)
                           .toStdString()}});
}

Response deleteGoogleReply(CloudState& state, const Request& request) {
    const Member member = answerer(state, request);
    Json data = stored(state, member.business().id);
    requireGoogleReplies(data);
    Json& review = entryOf(data["google"], request.param(QStringLiteral("id")));
    if (review.value("reply", Json()).is_null())
        throw CloudError(404, QStringLiteral("no_reply"), QStringLiteral("This review has no reply."));
    // The status goes together with the reply; left behind, it would show a review without a reply
    // as PENDING.
    review.erase("reply");
    review.erase("reply_status");
    keep(state, member.business().id, data);
    return Response::json(Json{{"ok", true}});
}

// POST "/_standin/reviews" {"business", "market"?, "google"? (lists, replacing the business's, entries as
// given), "replyEnabled"? (the Google answer's switch), "drafts"? (suggested replies by review id)}.
Response layReviews(CloudState& state, const Request& request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("business", Json()).is_string())
        throw CloudError(400, QStringLiteral("bad_request"), QStringLiteral("\"business\" is required."));
    const QString name = platform::stringOf((*body)["business"]);
    const std::optional<BusinessRecord> business = state.business(name);
    if (!business)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No business \"%1\".").arg(name));
    // All members are checked before anything is stored, so a refused request leaves the business
    // as it was. A member sent as null is refused here, which is not the same as leaving it out.
    for (const char* list : {"market", "google"}) {
        if (body->contains(list) && !(*body)[list].is_array())
            throw CloudError(400, QStringLiteral("bad_request"),
                             QStringLiteral("\"%1\" must be a list.").arg(QLatin1String(list)));
    }
    if (body->contains("replyEnabled") && !(*body)["replyEnabled"].is_boolean())
        throw CloudError(400, QStringLiteral("bad_request"),
                         QStringLiteral("\"replyEnabled\" must be true or false."));
    if (body->contains("drafts") && !(*body)["drafts"].is_object())
        throw CloudError(400, QStringLiteral("bad_request"), QStringLiteral("\"drafts\" must be an object."));
    // Starts from what is stored and replaces only the members that were sent: a body with just
    // "market" keeps the Google reviews, the switch and the drafts. A list that is sent replaces
    // the old one whole, without merging entries.
    Json data = stored(state, business->id);
    for (const char* key : {"market", "google", "replyEnabled", "drafts"}) {
        if (body->contains(key))
            data[key] = (*body)[key];
    }
    keep(state, business->id, data);
    return Response::json(Json{{"business", business->id.toStdString()},
                               {"market", data["market"]},
                               {"google", data["google"]},
                               {"replyEnabled", data["replyEnabled"]},
                               {"drafts", data["drafts"]}});
}

// The request is taken by value so that it lives in the coroutine's own frame. A CloudError thrown
// by layReviews becomes the control route's error answer here.
QCoro::Task<Response> controlReviews(CloudState* state, Request request) {
    Response answer;
    try {
        answer = layReviews(*state, request);
    } catch (const CloudError& error) {
        answer = standinError(error.status(), error.code(), error.message());
    }
    co_return answer;
}

} // namespace reviews_routes
} // namespace

void addReviewsRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace reviews_routes;
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/market/reviews", ownReviews);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/market/reviews/{id}/reply", replyToOwn);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile/reviews", googleReviews);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/google-profile/reviews/{id}/reply", putGoogleReply);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/google-profile/reviews/{id}/reply",
                  deleteGoogleReply);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/google-profile/reviews/{id}/draft",
                  draftGoogleReply);
}

void addReviewsControlRoute(platform::http::Router& router, CloudState& state) {
    using namespace reviews_routes;
    // The handler holds a plain pointer, so the state has to outlive the router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/reviews"),
                [s](Request request) { return controlReviews(s, std::move(request)); });
}

} // namespace cloud_standin
