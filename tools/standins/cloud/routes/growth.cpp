// A business's growth campaigns, its kit of places with their tracked links, its growth metrics, and the
// growth events the apps report; the control route "/_standin/growth" lays another kit or metrics answer for
// a business. Laid answers are kept in the state file, in a table of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QDateTime>
#include <QUrl>

#include <optional>
#include <set>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// An event larger than this is no click report.
constexpr qsizetype kLargestEvent = 16 * 1024;

// The channels a place's tracked links are made for.
constexpr const char* kChannels[] = {"flyer",    "counter", "table",   "packaging", "social",
                                     "whatsapp", "sms",     "website", "direct"};

// Safe to run repeatedly, since IF NOT EXISTS leaves an existing table alone. The primary key
// allows one row per business and kind, which the INSERT OR REPLACE in layGrowth relies on to
// overwrite an earlier answer instead of adding a second.
void ensureGrowthTable(CloudState& state) {
    state.file().run("CREATE TABLE IF NOT EXISTS growth_answers (business TEXT NOT NULL, kind TEXT NOT NULL, "
                     "answer TEXT NOT NULL, PRIMARY KEY (business, kind))");
}

// The kind is "kit" or "metrics", the same words layGrowth stores under. An empty result tells the
// caller to fall back to the seeded answer.
std::optional<Json> laidAnswer(CloudState& state, const QString& business, const char* kind) {
    // Reading may be the first use of this area, and a SELECT on a table that doesn't exist is an
    // SQL error.
    ensureGrowthTable(state);
    const std::optional<QVariantList> row =
        state.file().row("SELECT answer FROM growth_answers WHERE business = ? AND kind = ?",
                         {business, QString::fromLatin1(kind)});
    if (!row)
        return std::nullopt;
    // The parse result is itself optional, so stored text that gives no JSON counts as no laid
    // answer.
    return platform::parseJson(row->at(0).toString());
}

// With slug "cafe" and channel "flyer" the path is "/r/cafe" and the query "ch=flyer"; without a
// channel there is no query at all, which is the place's plain link.
std::string orderLink(const BusinessRecord& business, const QString& channel = {}) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("order.brenvik.test"));
    url.setPath(QStringLiteral("/r/") + business.slug);
    if (!channel.isEmpty())
        url.setQuery(QStringLiteral("ch=") + channel);
    // Fully encoded, so a slug with spaces or non-ASCII letters still gives a link that can be
    // pasted or printed as it is.
    return platform::toStdString(url.toString(QUrl::FullyEncoded));
}

// The business as its one place, with a link per channel and its app page; nobody has added it yet.
Json seededKit(const BusinessRecord& business) {
    // Keyed by channel name, so a channel added to kChannels shows up here without further change.
    Json links = Json::object();
    for (const char* channel : kChannels)
        links[channel] = orderLink(business, QString::fromLatin1(channel));
    const std::string name = platform::toStdString(business.name);
    // The first six characters of the slug in capitals: "corner-cafe" gives "CORNER", and a
    // shorter slug is used whole.
    const std::string code = platform::toStdString(business.slug.left(6).toUpper());
    return Json{
        {"places", Json::array({Json{
                       {"place_id", platform::toStdString(business.id)},
                       {"name", name},
                       {"code", code},
                       {"link", orderLink(business)},
                       {"links", links},
                       {"share_text", "Order from " + name + " on Brenvik: " + orderLink(business)},
                       {"referral_conditions", ""},
                       {"app_link", "https://food.brenvik.test/p/" + platform::toStdString(business.slug)},
                       {"app_added", 0},
                   }})}};
}

// A quiet month with every figure the page reads.
Json seededMetrics() {
    // The figures agree with each other, so change them together: 18 registrations of 120 visitors
    // is 0.15, 11 first and 5 repeat orders make the 16 confirmed, and 5 of 16 is 0.3125. Net
    // revenue is 38450 - 2310 - 1200 = 34940, without the liabilities, and 1200 of discounts over
    // 11 first orders is about 109 each.
    return Json{{"funnel",
                 {{"qr_scans", 42},
                  {"unique_visitors", 120},
                  {"installs_verified", 9},
                  {"registrations", 18},
                  {"first_orders", 11},
                  {"repeat_orders", 5}}},
                {"rates", {{"registration_rate", 0.15}, {"repeat_rate", 0.3125}}},
                {"confirmed",
                 {{"orders", 16},
                  {"gmv_pence", 38450},
                  {"fees_pence", 2310},
                  {"discounts_restaurant_pence", 1200},
                  {"liabilities_restaurant_pence", 300},
                  {"net_revenue_restaurant_pence", 34940}}},
                {"estimates", {{"cac_restaurant_pence", 109}}},
                {"loyalty", {{"stamps", 24}, {"vouchers", 3}, {"used", 2}, {"cost_pence", 600}}},
                {"fee_reductions", Json::array()},
                {"notes", Json::array()}};
}

// The business comes from the member, so a laid kit is seen only by the business it was laid for.
Response kit(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (std::optional<Json> laid = laidAnswer(state, member.business().id, "kit"))
        return Response::json(*laid);
    return Response::json(seededKit(member.business()));
}

// Works as kit does, except that the seeded figures are the same for every business.
Response metrics(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (std::optional<Json> laid = laidAnswer(state, member.business().id, "metrics"))
        return Response::json(*laid);
    return Response::json(seededMetrics());
}

// POST "/_standin/growth" {"business", "kit"?, "metrics"?}: each given object is answered as it is from then
// on (places of any shape); null brings back the made-up answer.
Response layGrowth(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // Needed before the DELETE below, which may be the first statement to touch the table.
    ensureGrowthTable(state);
    // This collects the reply only; what is stored is written inside the loop.
    Json laid = Json::object();
    for (const char* kind : {"kit", "metrics"}) {
        // A kind that isn't in the body keeps whatever was laid for it before, which is why absent
        // and null are told apart.
        if (!body.contains(kind))
            continue;
        const Json& answer = body[kind];
        if (!answer.is_null() && !answer.is_object())
            throw CloudError(
                400, QStringLiteral("bad_request"),
                QStringLiteral("\"%1\" must be an object or null.").arg(QString::fromLatin1(kind)));
        // Removing the row is enough to bring the seeded answer back, as laidAnswer then finds
        // nothing. Removing a row that was never there is no error.
        if (answer.is_null())
            state.file().run("DELETE FROM growth_answers WHERE business = ? AND kind = ?",
                             {business.id, QString::fromLatin1(kind)});
        else
            state.file().run(
                "INSERT OR REPLACE INTO growth_answers (business, kind, answer) VALUES (?, ?, ?)",
                {business.id, QString::fromLatin1(kind), platform::dumpJsonQ(answer)});
    }
    laid["business"] = platform::toStdString(business.id);
    // Read back from the table and not taken from the body, so the reply shows what the two GET
    // routes now serve, including a kind this request left alone.
    laid["kit"] = laidAnswer(state, business.id, "kit").value_or(seededKit(business));
    laid["metrics"] = laidAnswer(state, business.id, "metrics").value_or(seededMetrics());
    return Response::json(laid);
}

// The request is taken by value so that it lives in the coroutine's own frame; the lambda only
// borrows it, and is used up before the coroutine ends.
QCoro::Task<Response> controlGrowth(CloudState* state, Request request) {
    const auto work = [&] { return layGrowth(*state, request); };
    co_return controlAnswer(work);
}

Response campaigns(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Json list = Json::array();
    // The body column holds the whole campaign as JSON, with its public "cmp_" id inside; the
    // column "id" is only for ordering. A body that can't be parsed is listed as null, so the list
    // has one entry per row.
    for (const QVariantList& row : state.file().rows(
             "SELECT body FROM campaigns WHERE business = ? ORDER BY id", {member.business().id}))
        list.push_back(platform::parseJson(row[0].toString()).value_or(Json()));
    return Response::json(Json{{"campaigns", std::move(list)}});
}

// The keys a new campaign may carry; anything else is refused as the service does.
const std::set<std::string>& campaignKeys() {
    static const std::set<std::string> keys{"name",
                                            "audience",
                                            "funder",
                                            "discount_kind",
                                            "value",
                                            "max_discount_pence",
                                            "min_order_pence",
                                            "per_customer_limit",
                                            "budget_pence",
                                            "ends_at"};
    return keys;
}

// Both bounds are included. A missing key, a text and a fraction are refused with the caller's
// message, and so is 5.0, which JSON parsing keeps as a floating number. Some callers drop the
// result and use this purely as a check.
qint64 campaignWhole(const Json& body, const char* key, qint64 least, qint64 most, const QString& message) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_integer() || found->get<qint64>() < least ||
        found->get<qint64>() > most)
        throw badRequest(message, key);
    return found->get<qint64>();
}

// The campaign the service makes of a checked body: waiting for approval, its whole budget left.
Json createdCampaign(CloudState& state, const Json& body, qint64 number) {
    // Runs before the other checks and guards the copy of the body further down: keys such as
    // "id", "status" or "killed" can't come in from the client, as they aren't in campaignKeys.
    for (const auto& [key, value] : body.items()) {
        if (!campaignKeys().contains(key))
            throw badRequest(QStringLiteral("Unknown field \"%1\".").arg(QString::fromStdString(key)),
                             key.c_str());
    }
    // A missing name or one that isn't text becomes empty and fails the length check. Trimming
    // serves the check only; the campaign keeps the name as it was sent.
    const QString name =
        QString::fromStdString(body.value("name", Json()).is_string() ? body["name"].get<std::string>()
                                                                      : std::string())
            .trimmed();
    if (name.isEmpty() || name.size() > 80)
        throw badRequest(QStringLiteral("The name must be 1 to 80 characters."), "name");
    const std::string audience =
        body.value("audience", Json()).is_string() ? body["audience"].get<std::string>() : "";
    if (audience != "new_customer" && audience != "repeat_customer" && audience != "students" &&
        audience != "everyone")
        throw badRequest(QStringLiteral("Unknown audience."), "audience");
    // A missing key reads as null, which equals no text, so absent and wrong values get the same
    // refusal here and for the discount kind.
    if (body.value("funder", Json()) != "restaurant")
        throw badRequest(QStringLiteral("Only the restaurant can fund a campaign."), "funder");
    const Json kind = body.value("discount_kind", Json());
    if (kind != "amount" && kind != "percent")
        throw badRequest(QStringLiteral("The discount is an amount or a percent."), "discount_kind");
    // Decides how "value" is read: as percent up to 100, or as pence up to 100000, which is £1000.
    const bool percent = kind == "percent";
    const qint64 value =
        percent ? campaignWhole(body, "value", 1, 100, QStringLiteral("A percent is 1 to 100."))
                : campaignWhole(body, "value", 1, 100000, QStringLiteral("An amount is 1 to 100000 pence."));
    // Optional, but once present it must be a valid number; null is refused too.
    if (body.contains("max_discount_pence")) {
        if (!percent)
            throw badRequest(QStringLiteral("Only a percent has a most off."), "max_discount_pence");
        campaignWhole(body, "max_discount_pence", 1, 100000000,
                      QStringLiteral("The most off is whole pence."));
    }
    // Required even when there is no least order; the client then sends 0.
    campaignWhole(body, "min_order_pence", 0, 100000000, QStringLiteral("The least order is whole pence."));
    campaignWhole(body, "per_customer_limit", 1, 100, QStringLiteral("Times per customer is 1 to 100."));
    const qint64 budget =
        campaignWhole(body, "budget_pence", 1, 100000000, QStringLiteral("The budget is whole pence."));
    if (body.contains("ends_at")) {
        const Json& ends = body["ends_at"];
        const QString text = ends.is_string() ? QString::fromStdString(ends.get<std::string>()) : QString();
        const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        // The trailing Z is asked for separately because an offset such as "+01:00" would also
        // parse. Text that isn't a date, or a value that isn't text, fails here as well, and a
        // time equal to the state's clock is already too late.
        if (!text.endsWith(u'Z') || !at.isValid() || at.toMSecsSinceEpoch() <= state.nowMs())
            throw badRequest(QStringLiteral("The end is a UTC time after now."), "ends_at");
    }
    // Starts from the checked body, so optional fields that were left out stay absent from the
    // stored campaign.
    Json campaign = body;
    campaign["id"] = "cmp_" + std::to_string(number);
    // changeCampaign moves only active and paused campaigns, so it answers 409 for one that is
    // still waiting.
    campaign["status"] = "pending_approval";
    campaign["killed"] = false;
    // The line customers read: a percent of 15 gives "15% off", an amount of 250 pence gives
    // "£2.50 off".
    campaign["text"] = percent ? std::to_string(value) + "% off"
                               : "£" + QString::number(value / 100.0, 'f', 2).toStdString() + " off";
    campaign["budget"] =
        Json{{"limit_pence", budget}, {"remaining_pence", budget}, {"reserved_pence", 0}, {"spent_pence", 0}};
    campaign["results"] = Json{{"orders", 0}, {"restaurant_pence", 0}};
    return campaign;
}

// Changing campaigns is for owners and admins, and for members given the "payments" permission.
void requireGrowthChange(const Member& member) {
    // Owners and admins need no permission. For a member, no permission list at all counts as not
    // granted, and any other role is refused even when it holds "payments".
    const QString& role = member.membership.role;
    const std::optional<QStringList>& granted = member.membership.permissions;
    if (role == u"owner" || role == u"admin" ||
        (role == u"member" && granted && granted->contains(QStringLiteral("payments"))))
        return;
    throw forbidden();
}

Response createCampaign(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // Checked before the body is read, so a caller without the right learns nothing about what is
    // wrong with the body.
    requireGrowthChange(member);
    const Json body = bodyObject(request);
    // COALESCE turns the NULL of an empty table into 0, so the first campaign is "cmp_1"; with a
    // highest id of 7 the next is "cmp_8". The count runs across all businesses.
    const std::optional<QVariantList> last =
        state.file().row("SELECT COALESCE(MAX(id), 0) FROM campaigns", {});
    const Json campaign = createdCampaign(state, body, (last ? last->at(0).toLongLong() : 0) + 1);
    state.file().run("INSERT INTO campaigns (business, body) VALUES (?, ?)",
                     {member.business().id, platform::dumpJsonQ(campaign)});
    return Response::json(Json{{"campaign", campaign}});
}

// The owner moves a campaign between running and paused, or ends it; what the service set stays.
Response changeCampaign(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireGrowthChange(member);
    const Json body = bodyObject(request);
    const Json status = body.value("status", Json());
    if (status != "active" && status != "paused" && status != "ended")
        throw badRequest(QStringLiteral("The status is active, paused or ended."), "status");
    // The id arrives percent-encoded as a path segment: "cmp%5F3" is compared as "cmp_3".
    const std::string id =
        platform::toStdString(QUrl::fromPercentEncoding(request.param(QStringLiteral("id")).toUtf8()));
    // The public id exists only inside the JSON, so the rows are parsed and compared one by one.
    // Only the member's own business is searched, which makes another business's campaign look
    // like one that doesn't exist.
    for (const QVariantList& row :
         state.file().rows("SELECT id, body FROM campaigns WHERE business = ?", {member.business().id})) {
        Json campaign = platform::parseJson(row[1].toString()).value_or(Json());
        if (!campaign.is_object() || campaign.value("id", Json()) != id)
            continue;
        const Json was = campaign.value("status", Json());
        // Active may become paused or ended, and paused may become active or ended. Asking for the
        // status it already has is a conflict, an ended campaign stays ended, and a killed one
        // can't be moved at all.
        const bool allowed =
            campaign.value("killed", Json()) != true &&
            ((was == "active" && status != "active") || (was == "paused" && status != "paused"));
        if (!allowed)
            throw CloudError(409, QStringLiteral("conflict"),
                             QStringLiteral("This campaign can't be changed now."));
        campaign["status"] = status;
        // The row is addressed by its table id, not by the "cmp_" id.
        state.file().run("UPDATE campaigns SET body = ? WHERE id = ?",
                         {platform::dumpJsonQ(campaign), row[0]});
        return Response::json(Json{{"campaign", campaign}});
    }
    throw notFound();
}

// Link clicks come from people who may not be signed in: no bearer is asked for.
Response growthEvent(CloudState& state, const Request& request) {
    // An empty or blank body gets its own message before any parsing, and the size is checked
    // before parsing too. A body of exactly 16384 bytes is still accepted.
    if (request.body().trimmed().isEmpty())
        throw badRequest(QStringLiteral("The request body must be a JSON object."));
    if (request.body().size() > kLargestEvent)
        throw badRequest(QStringLiteral("The event is too large."));
    const Json event = bodyObject(request);
    // Stored as re-written JSON with the state's clock, not with a time from the client.
    state.file().run("INSERT INTO growth_events (body, at_ms) VALUES (?, ?)",
                     {platform::dumpJsonQ(event), state.nowMs()});
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addGrowthRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/campaigns", campaigns);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/growth/campaigns", createCampaign);
    // The name in braces must match the "id" that changeCampaign asks the request for.
    addStateRoute(routes, state, "PATCH", "/api/t/{tenant}/growth/campaigns/{id}", changeCampaign);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/kit", kit);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/metrics", metrics);
    addStateRoute(routes, state, "POST", "/api/market/growth/events", growthEvent);
}

void addGrowthControlRoute(platform::http::Router& router, CloudState& state) {
    // The handler keeps this pointer, so the state must outlive the router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/growth"),
                [s](Request request) { return controlGrowth(s, std::move(request)); });
}

} // namespace cloud_standin
