// What the business settings and the pages beside them ask of the cloud: the Instagram account of a business
// app with its feed ("/social/{app}/{network}"), and the actions on one visibility recommendation
// ("/visibility/recommendations/{id}/{action}": status, suggest, preview, apply, audit, undo). Each business
// starts with no account and open recommendations whose preview sends the owner to Google; the control
// routes lay the feed and the account's trouble, and what a recommendation fixes, for as long as the process
// runs.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <optional>
#include <string_view>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace hub_settings_routes {

using platform::http::Request;
using platform::http::Response;

// One app's account: the saved name, and what the control route laid over its feed.
struct SocialLaid {
    // Unset means no account. The two members below can be laid before a name is saved, and they
    // outlive its removal.
    std::optional<QString> username{};
    // Stays an array: the control route turns null into an empty one and refuses other types.
    Json items = Json::array();
    // While set, the answer carries this code in place of the feed.
    std::optional<QString> problem{};
};

// Created at first use and kept until the process ends. The routes read with value(), which gives
// a default record for an unknown key without storing it, and write the changed copy back with
// insert().
QHash<QString, SocialLaid>& socialLaid() {
    static QHash<QString, SocialLaid> laid;
    return laid;
}

// Business id and app number joined by a slash, such as "biz_bakery/7", so that one app number
// under two businesses means two accounts.
QString accountKey(const QString& business, qint64 app) {
    return business + u'/' + QString::number(app);
}

// The path's app as a positive number. "12" gives 12; "12a", "0", "-3" and a number too large for
// 64 bits all answer as not found.
qint64 appOf(const Request& request) {
    bool number = false;
    const qint64 app = request.param(QStringLiteral("app")).toLongLong(&number);
    if (!number || app <= 0)
        throw notFound();
    return app;
}

// The comparison is exact, so "Instagram" with a capital is not found either.
void requireInstagram(const Request& request) {
    if (request.param(QStringLiteral("network")) != u"instagram")
        throw notFound();
}

// The name the cloud keeps: a handle, or the first path segment of a link on Instagram's host.
std::optional<QString> savedName(const QString& sent) {
    // An optional @, then 1 to 30 letters, digits, dots or underscores. The capture leaves the @
    // out, so "@cafe" is saved as "cafe".
    static const QRegularExpression handle(QStringLiteral("^@?([A-Za-z0-9._]{1,30})$"));
    QString candidate = sent.trimmed();
    if (candidate.contains(u'/')) {
        // A slash marks the text as a link. QUrl finds a host only behind a scheme, so a bare
        // "instagram.com/cafe" gets one first.
        const QUrl link(candidate.contains(QStringLiteral("://")) ? candidate
                                                                  : QStringLiteral("https://") + candidate);
        const QString host = link.host().toLower();
        if (!link.isValid() || (host != u"instagram.com" && host != u"www.instagram.com"))
            return std::nullopt;
        candidate = link.path().section(u'/', 0, 0, QString::SectionSkipEmpty);
    }
    // A link's segment must pass the same pattern as a typed handle, so both ways of sending a
    // name end in the same saved form.
    const QRegularExpressionMatch match = handle.match(candidate);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Gives one of three shapes: network and name alone without an account; with one, also the
// username and profile link, and then either the problem or the feed, not both.
Json accountAnswer(const SocialLaid& laid) {
    Json answer{{"network", "instagram"}, {"name", "Instagram"}};
    if (!laid.username)
        return answer;
    const std::string name = platform::toStdString(*laid.username);
    answer["username"] = name;
    answer["profile_url"] = "https://www.instagram.com/" + name + "/";
    if (laid.problem) {
        answer["problem"] = platform::toStdString(*laid.problem);
        return answer;
    }
    answer["feed"] = Json{{"network", "instagram"},
                          {"username", name},
                          {"profile_url", "https://www.instagram.com/" + name + "/"},
                          {"items", laid.items}};
    return answer;
}

// An app without a record reads as one without an account; asking does not create a record.
Response socialAccount(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireInstagram(request);
    return Response::json(
        accountAnswer(socialLaid().value(accountKey(member.business().id, appOf(request)))));
}

// Changes the name alone, so a feed or problem laid earlier shows in this answer at once. The name
// is checked before anything is written, and a refused one leaves the saved name in place.
Response saveSocialAccount(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireInstagram(request);
    const QString key = accountKey(member.business().id, appOf(request));
    const Json body = bodyObject(request);
    const std::optional<QString> name = savedName(requiredText(body, "username"));
    if (!name)
        throw CloudError(400, QStringLiteral("invalid_username"),
                         QStringLiteral("That isn’t an Instagram username or profile link."));
    SocialLaid laid = socialLaid().value(key);
    laid.username = name;
    socialLaid().insert(key, laid);
    return Response::json(accountAnswer(laid));
}

// Drops the name but keeps the laid items and problem, so saving a name again brings them back.
// Clearing an app that has no account answers ok too.
Response clearSocialAccount(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireInstagram(request);
    const QString key = accountKey(member.business().id, appOf(request));
    SocialLaid laid = socialLaid().value(key);
    laid.username.reset();
    socialLaid().insert(key, laid);
    return Response::json(Json{{"ok", true}});
}

// The routes for members and the control route both build their keys here, which is how a laid
// record is the one the member's requests find.
QString recommendationKey(const QString& business, const QString& id) {
    return business + u'/' + id;
}

// The business comes from the member and the id from the path; nothing in the body can choose
// another record.
QString recommendationKey(const Member& member, const Request& request) {
    return recommendationKey(member.business().id, request.param(QStringLiteral("id")));
}

// Every action names the app it is about.
void requireApp(const std::optional<qint64>& app) {
    // The app id is checked but is not part of the record's key, so the apps of one business share
    // its recommendations.
    if (!app || *app <= 0)
        throw badRequest(QStringLiteral("\"app_id\" is needed."), "app_id");
}

// Only a JSON integer counts: 7 passes, while "7", 7.5 and a missing member all become an empty
// optional and get the same refusal.
void requireBodyApp(const Json& body) {
    const auto app = body.find("app_id");
    requireApp(app != body.end() && app->is_number_integer() ? std::optional<qint64>(app->get<qint64>())
                                                             : std::nullopt);
}

// An empty optional does not equal true, so it is refused just as false is.
void requireConfirmed(const Json& body) {
    if (optionalBool(body, "confirm") != true)
        throw badRequest(QStringLiteral("A change is published or undone only when confirmed."), "confirm");
}

// One recommendation of one business: what fixing it changes, the business's current values of the details
// it changes, the suggestions, its history (newest first) and the previews not yet published. Review ids are
// single-use: publishing takes one out of `pending`.
struct RecommendationRecord {
    // The status route sets "open" or "dismissed", apply sets "fixed" and undo sets "open" again.
    QString status = QStringLiteral("open");
    // Empty: a navigation fix whose preview answers `navigate`.
    QString fixAction{};
    // Uses the same keys as a proposed change, such as "website", "hours" or "item:" with an item
    // id, so that apply and undo can copy values across by key.
    Json details = Json::object();
    Json suggestions = Json::object();
    // Null: the preview names no screen.
    Json navigate = "google";
    // Undo depends on the newest-first order, so new entries go in through prependHistory.
    Json audit = Json::array();
    // By review id, the change exactly as the preview answered it: review_id, before and after.
    QHash<QString, Json> pending{};
};

// The routes that change a record take a reference through operator[], which creates a default
// record on first use; the reading ones use value() and store nothing. Adding a key may move the
// records, so don't look up a second one while such a reference is in use.
QHash<QString, RecommendationRecord>& recommendations() {
    static QHash<QString, RecommendationRecord> records;
    return records;
}

// One counter for all businesses and recommendations, so that two previews in the same run do not
// get the same id.
qint64& lastReview() {
    static qint64 last = 0;
    return last;
}

// Builds one history entry. An empty review id is left out altogether, as for dismiss and reopen.
// Of the entries made here, only those of apply can be undone.
Json historyEntry(CloudState& state, const char* action, const std::string& reviewId, Json before, Json after,
                  bool canUndo) {
    Json entry{{"action", action}};
    if (!reviewId.empty())
        entry["review_id"] = reviewId;
    entry["created_at"] = platform::toStdString(isoTimeText(state.nowMs()));
    entry["before_data"] = std::move(before);
    entry["after_data"] = std::move(after);
    entry["can_undo"] = canUndo;
    return entry;
}

// The front is the newest place; an entry appended at the end would look to undo like the oldest
// one.
void prependHistory(RecommendationRecord& record, Json entry) {
    record.audit.insert(record.audit.begin(), std::move(entry));
}

// Takes just the two states an owner may choose; "fixed" is refused here. The checks come before
// operator[], so a refused request leaves no new record behind.
Response recommendationStatusRoute(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    const QString status = requiredText(body, "status");
    if (status != u"open" && status != u"dismissed")
        throw badRequest(QStringLiteral("\"status\" is \"open\" or \"dismissed\"."), "status");
    RecommendationRecord& record = recommendations()[recommendationKey(member, request)];
    record.status = status;
    // The entry carries no review id, so undo passes over it when it looks for a review.
    prependHistory(record, historyEntry(state, status == u"open" ? "reopen" : "dismiss", {}, Json::object(),
                                        Json::object(), false));
    return Response::json(Json{{"id", platform::toStdString(request.param(QStringLiteral("id")))},
                               {"status", platform::toStdString(status)}});
}

// A GET sends its app id in the query, as text. Text that is no number becomes an empty optional
// and so gets the same refusal as 0. A recommendation without a record answers an empty list.
Response recommendationAudit(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    bool number = false;
    const qint64 app = request.queryValue(QStringLiteral("app_id")).toLongLong(&number);
    requireApp(number ? std::optional<qint64>(app) : std::nullopt);
    return Response::json(Json{{"audit", recommendations().value(recommendationKey(member, request)).audit}});
}

// The body serves only for its app id. The suggestions are the ones the control route laid, or an
// empty object until then.
Response recommendationSuggest(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireBodyApp(bodyObject(request));
    return Response::json(
        Json{{"after", recommendations().value(recommendationKey(member, request)).suggestions}});
}

// What a preview body would change, by detail key; none for a navigation fix.
std::optional<Json> proposedChange(const RecommendationRecord& record, const Json& body) {
    // This fix needs nothing from the body: the change is the same each time.
    if (record.fixAction == u"enable_website")
        return Json{{"website", true}};
    if (record.fixAction == u"menu_descriptions") {
        const auto items = body.find("items");
        if (items == body.end() || !items->is_array())
            throw badRequest(QStringLiteral("\"items\" must be a list."), "items");
        // Keyed by item, so a repeated item_id keeps its last description: two entries for "m1"
        // leave one change.
        Json after = Json::object();
        for (const Json& item : *items) {
            // The null default makes a missing member fail the same test as one of the wrong type.
            // The is_object test must come first, since value() throws on anything but an object.
            if (!item.is_object() || !item.value("item_id", Json()).is_string() ||
                !item.value("description", Json()).is_string())
                throw badRequest(QStringLiteral("Each item has an \"item_id\" and a \"description\"."),
                                 "items");
            // The prefix keeps item ids apart from the other details: an item called "website"
            // becomes "item:website" and cannot overwrite the website detail.
            after["item:" + item["item_id"].get<std::string>()] = item["description"];
        }
        if (after.empty())
            throw badRequest(QStringLiteral("Choose at least one item."), "items");
        return after;
    }
    // An empty action, or one that matches none of the forms handled here, counts as a navigation
    // fix.
    if (!record.fixAction.startsWith(u"fill_"))
        return std::nullopt;
    const auto value = body.find("value");
    if (value == body.end())
        throw badRequest(QStringLiteral("\"value\" is needed."), "value");
    // Hours are a list of periods; the other "fill_" actions take a single text that is not blank.
    if (record.fixAction == u"fill_hours") {
        if (!value->is_array() || value->empty() || value->size() > 30)
            throw badRequest(QStringLiteral("Opening hours are 1 to 30 periods."), "value");
        // The defaults make a missing time fail just as an empty one does. The is_array test has
        // to stand before period["days"], because reading a missing key of a const object with []
        // is undefined.
        for (const Json& period : *value) {
            if (!period.is_object() || !period.value("days", Json()).is_array() || period["days"].empty() ||
                period.value("opens", Json("")) == Json("") || period.value("closes", Json("")) == Json(""))
                throw CloudError(400, QStringLiteral("invalid_hours"),
                                 QStringLiteral("Each period needs days, an opening and a closing time."));
        }
    } else if (!value->is_string() || QString::fromStdString(value->get<std::string>()).trimmed().isEmpty()) {
        throw CloudError(400, QStringLiteral("invalid_value"), QStringLiteral("Enter a value first."));
    }
    // The key is the action without the five characters of "fill_": "fill_hours" changes "hours".
    // The value is kept as sent; trimming served only the test for blank text.
    return Json{{platform::toStdString(record.fixAction.mid(5)), *value}};
}

// Proposes a change without touching details, status or history. What it stores under a new review
// id is what apply later publishes.
Response recommendationPreview(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    RecommendationRecord& record = recommendations()[recommendationKey(member, request)];
    // Comes before the counter moves, so a refused body or a navigation fix uses up no review id.
    const std::optional<Json> after = proposedChange(record, body);
    if (!after) {
        if (record.navigate.is_null())
            return Response::json(Json::object());
        return Response::json(Json{{"navigate", record.navigate}});
    }
    // A key the business has no value for is left out of `before`, not set to null. Undo reads
    // that gap as "was not there" and erases the key.
    Json before = Json::object();
    for (const auto& [key, value] : after->items()) {
        if (record.details.contains(key))
            before[key] = record.details[key];
    }
    const std::string reviewId = "rev_" + std::to_string(++lastReview());
    Json change{{"review_id", reviewId}, {"before", before}, {"after", *after}};
    // Earlier previews stay pending beside this one, each with the `before` values of its own
    // moment, and each can still be published once.
    record.pending.insert(QString::fromStdString(reviewId), change);
    return Response::json(change);
}

// Publishes the change as it was previewed; the body brings only the review id and the
// confirmation, no values. Both are checked before the review is taken, so an unconfirmed request
// leaves it pending.
Response recommendationApply(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    const QString reviewId = requiredText(body, "review_id");
    requireConfirmed(body);
    RecommendationRecord& record = recommendations()[recommendationKey(member, request)];
    // Pending reviews belong to one record, so an id from another recommendation is refused in the
    // same way as one already used.
    if (!record.pending.contains(reviewId))
        throw CloudError(
            409, QStringLiteral("review_not_found"),
            QStringLiteral("This change was already published or has expired. Preview it again."));
    // take() removes the review while returning it, so sending the same id again ends in the 409
    // above.
    const Json change = record.pending.take(reviewId);
    // Merges by key: details the change does not name keep their values.
    for (const auto& [key, value] : change["after"].items())
        record.details[key] = value;
    record.status = QStringLiteral("fixed");
    // The entry holds both sides of the change, and undo works from these alone, since the pending
    // review is gone by now.
    prependHistory(record, historyEntry(state, "apply", change["review_id"].get<std::string>(),
                                        change["before"], change["after"], true));
    return Response::json(Json{{"ok", true}, {"status", "fixed"}});
}

// Takes an applied change back from its history entry. Status and details change only after the
// review is found to be undoable.
Response recommendationUndo(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    requireBodyApp(body);
    const std::string reviewId = platform::toStdString(requiredText(body, "review_id"));
    requireConfirmed(body);
    RecommendationRecord& record = recommendations()[recommendationKey(member, request)];
    // Stays null when the review has no entry, or when its newest one is not an apply marked
    // can_undo; both end in the 409.
    const Json* applied = nullptr;
    for (const Json& entry : record.audit) {
        // Entries of other reviews are passed over, as are those without a review id, since the
        // null default differs from any text.
        if (entry.value("review_id", Json()) != Json(reviewId))
            continue;
        if (entry.value("action", Json()) == Json("undo"))
            applied = nullptr;
        else if (entry.value("action", Json()) == Json("apply") && entry.value("can_undo", false) == true)
            applied = &entry;
        // The newest entry of the review decides: an undo after the apply leaves nothing to undo.
        break;
    }
    if (!applied)
        throw CloudError(409, QStringLiteral("nothing_to_undo"),
                         QStringLiteral("This change can’t be undone."));
    // A laid history may leave out what changed.
    const auto objectIn = [](const Json& entry, const char* key) {
        // The default covers only a missing member; one that is present but null or a text needs
        // the is_object test.
        const Json found = entry.value(key, Json::object());
        return found.is_object() ? found : Json::object();
    };
    // Both are copies, because `applied` points into the history, and the insert further down can
    // move its entries.
    const Json before = objectIn(*applied, "before_data");
    const Json after = objectIn(*applied, "after_data");
    // Walks `after`, which names each key the change touched. With before {} and after {"website":
    // true} the website detail is erased; with before {"phone": "1"} and after {"phone": "2"} it
    // becomes "1" again.
    for (const auto& [key, value] : after.items()) {
        if (before.contains(key))
            record.details[key] = before[key];
        else
            record.details.erase(key);
    }
    record.status = QStringLiteral("open");
    // Before and after trade places, as the undo goes the other way. Being the newest entry of
    // this review, it makes a second undo answer 409.
    prependHistory(record, historyEntry(state, "undo", reviewId, after, before, false));
    return Response::json(Json{{"ok", true}});
}

// POST "/_standin/visibility/recommendation" {"business", "id", "fix_action"? (empty: a navigation fix),
// "details"? (the current values by detail key), "suggestions"? (the suggest answer's "after"), "navigate"?
// (text, or null for none), "status"?, "audit"? (a history to start from, newest first)}.
Response controlRecommendation(CloudState& state, const Request& request) {
    // Lays members straight onto the stored record, creating it if needed, in the order below.
    // Members the body leaves out keep their present values.
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const QString id = requiredText(body, "id");
    RecommendationRecord& record = recommendations()[recommendationKey(business.id, id)];
    if (const std::optional<QString> fixAction = optionalText(body, "fix_action"))
        record.fixAction = *fixAction;
    // Each object replaces the old one as a whole and is not merged into it. The key is compared
    // as a string_view because == on two char pointers compares addresses, not text.
    for (const char* key : {"details", "suggestions"}) {
        if (!body.contains(key))
            continue;
        if (!body[key].is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"%1\" must be an object.").arg(QLatin1String(key)));
        (key == std::string_view("details") ? record.details : record.suggestions) = body[key];
    }
    // Null means something here: the preview then answers an empty object. So contains() has to
    // tell it from a missing member, which keeps the present screen.
    if (body.contains("navigate")) {
        if (!body["navigate"].is_null() && !body["navigate"].is_string())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"navigate\" must be a text or null."));
        record.navigate = body["navigate"];
    }
    // Taken as given, without the status route's limit to two values, so "fixed" can be laid here
    // too.
    if (const std::optional<QString> status = optionalText(body, "status"))
        record.status = *status;
    // Replaces the whole history. A laid apply entry with a review_id and can_undo true can be
    // undone without any preview in this run.
    if (body.contains("audit")) {
        if (!body["audit"].is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"audit\" must be a list."));
        record.audit = body["audit"];
    }
    return Response::json(Json{{"id", platform::toStdString(id)},
                               {"status", platform::toStdString(record.status)},
                               {"fix_action", platform::toStdString(record.fixAction)},
                               {"details", record.details}});
}

// The request is taken by value, so the coroutine owns it and the lambda can refer to it after the
// caller's own is gone.
QCoro::Task<Response> controlRecommendationRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlRecommendation(*state, request); };
    co_return controlAnswer(work);
}

// POST "/_standin/social" {"business", "app", "items"? (the feed's posts; null: none), "problem"? (a code;
// null: none)}.
Response controlSocial(CloudState& state, const Request& request) {
    // Works on a copy of the account's record and stores it at the end, so a refused request
    // changes nothing.
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    if (!body.contains("app") || !body["app"].is_number_integer())
        return standinError(400, QStringLiteral("bad_request"), QStringLiteral("\"app\" must be a number."));
    const QString key = accountKey(business.id, body["app"].get<qint64>());
    SocialLaid laid = socialLaid().value(key);
    // Null empties the feed, while a missing member keeps the posts laid before.
    if (body.contains("items")) {
        const Json& items = body["items"];
        if (!items.is_null() && !items.is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"items\" must be a list or null."));
        laid.items = items.is_array() ? items : Json::array();
    }
    // Asked with contains() so that a request without the member keeps the laid problem; assigning
    // an empty optional clears it.
    if (body.contains("problem"))
        laid.problem = optionalText(body, "problem");
    socialLaid().insert(key, laid);
    // The same answer a member would get, so without a saved name the items just laid do not show
    // yet.
    return Response::json(accountAnswer(laid));
}

// Owns its request for the same reason as the recommendation's control coroutine.
QCoro::Task<Response> controlSocialRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlSocial(*state, request); };
    co_return controlAnswer(work);
}

} // namespace hub_settings_routes
} // namespace

// The names in braces must match what the handlers read with param(): "app", "network" and "id".
// Each handler begins with requireMember, so a new one added here should do the same before it
// touches a record.
void addHubSettingsRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace hub_settings_routes;
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/social/{app}/{network}", socialAccount);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/social/{app}/{network}", saveSocialAccount);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/social/{app}/{network}", clearSocialAccount);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/status",
                  recommendationStatusRoute);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/visibility/recommendations/{id}/audit",
                  recommendationAudit);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/undo",
                  recommendationUndo);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/preview",
                  recommendationPreview);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/suggest",
                  recommendationSuggest);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/recommendations/{id}/apply",
                  recommendationApply);
}

// These go on the router itself and have no tenant in the path: the body names the business, which
// controlBusiness looks up.
void addHubSettingsControlRoute(platform::http::Router& router, CloudState& state) {
    using namespace hub_settings_routes;
    // The handlers hold a copy of this pointer for as long as the router keeps them, so the state
    // must outlive the router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/social"),
                [s](Request request) { return controlSocialRoute(s, std::move(request)); });
    router.post(QStringLiteral("/_standin/visibility/recommendation"),
                [s](Request request) { return controlRecommendationRoute(s, std::move(request)); });
}

} // namespace cloud_standin
