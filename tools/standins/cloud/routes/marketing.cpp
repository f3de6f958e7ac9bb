// A business's sales summary under "/api/t/{tenant}/marketing": its places on the market, last week's
// summary of one place and the person's own Monday e-mail of it; with the control route
// "/_standin/marketing" that lays a business's places and summaries. Kept in the state file, in a table of
// this area made on first use.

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

#include <QUrlQuery>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Run before every use of the two tables, as nothing else in this area makes them. IF NOT EXISTS
// lets it be repeated without touching existing rows.
void ensureTables(CloudState& state) {
    state.file().run("CREATE TABLE IF NOT EXISTS marketing_state (business TEXT PRIMARY KEY, "
                     "data TEXT NOT NULL)");
    state.file().run("CREATE TABLE IF NOT EXISTS marketing_email (account TEXT NOT NULL, "
                     "business TEXT NOT NULL, enabled INTEGER NOT NULL, PRIMARY KEY (account, business))");
}

// One place named after the business until a test lays others.
Json defaults(const BusinessRecord& business) {
    // The empty insights mean that insightsAnswer makes up a summary for this place.
    Json places = Json::array();
    places.push_back(Json{{"id", "place_main"}, {"name", business.name.toStdString()}});
    return Json{{"places", std::move(places)}, {"insights", Json::object()}};
}

// A missing row, text that does not parse and JSON that is not an object all lead to the defaults,
// so callers can rely on getting an object. The defaults are returned without being saved; they
// reach the table when layMarketing keeps them.
Json stored(CloudState& state, const BusinessRecord& business) {
    ensureTables(state);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM marketing_state WHERE business = ?", {business.id})) {
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    return defaults(business);
}

// Replaces the whole row, so the caller must pass the complete data, not just the part that
// changed.
void keep(CloudState& state, const BusinessRecord& business, const Json& data) {
    ensureTables(state);
    state.file().run("INSERT OR REPLACE INTO marketing_state (business, data) VALUES (?, ?)",
                     {business.id, platform::dumpJsonQ(data)});
}

// The summary of a place with nothing laid for it: a week of orders in pounds.
Json madeUpInsights(const Json& place) {
    // The place must be an object, because value throws on other JSON; insightsAnswer checks that
    // before calling.
    const std::string name = platform::fields::textForm(place.value("name", Json())).toStdString();
    // The figures agree with one another: 1234.5 over 42 orders is 29.39 when rounded. The summary
    // sentence below spells out 42 again, so a change to the orders has to be made in both.
    Json facts{{"currency", "£"},   {"has_orders", true},     {"orders", 42},
               {"revenue", 1234.5}, {"average_order", 29.39}, {"customers", Json{{"returning_pct", 38}}}};
    Json suggestions = Json::array();
    suggestions.push_back("Offer a lunch deal on Tuesdays, your quietest day.");
    suggestions.push_back("Ask returning customers for a review.");
    return Json{{"facts", std::move(facts)},
                {"summary", "Last week " + name + " took 42 orders."},
                {"suggestions", std::move(suggestions)}};
}

Response placesAnswer(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(Json{{"places", stored(state, member.business()).value("places", Json::array())}});
}

// "place" names one of the business's places; "refresh" = "1" asks for a new summary, which the stand-in
// writes the same way.
Response insightsAnswer(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const QUrlQuery query = request.query();
    // Fully decoded so that it can be compared with a stored id: "place%20two" in the address is
    // looked up as "place two".
    const QString place = query.queryItemValue(QStringLiteral("place"), QUrl::FullyDecoded);
    if (place.isEmpty())
        throw badRequest(QStringLiteral("\"place\" is required."), "place");
    const QString refresh = query.queryItemValue(QStringLiteral("refresh"));
    // A missing or empty "refresh" passes just as "1" does, while "0" and "true" are refused.
    if (!refresh.isEmpty() && refresh != u"1")
        throw badRequest(QStringLiteral("\"refresh\" must be 1."), "refresh");
    const Json data = stored(state, member.business());
    // The place has to be in the list before its summary is looked at. A summary laid under an id
    // that no place carries therefore ends in not found.
    for (const Json& known : data.value("places", Json::array())) {
        // layMarketing checks that "places" is a list but not what is in it, so an entry that is
        // not an object is skipped here; calling value on it would throw.
        if (!known.is_object() || platform::fields::textForm(known.value("id", Json())) != place)
            continue;
        const Json laid = data.value("insights", Json::object()).value(place.toStdString(), Json());
        // A laid summary is returned exactly as given. A missing one, or one that is not an
        // object, is replaced by the made-up one, which carries the place's name.
        return Response::json(laid.is_object() ? laid : madeUpInsights(known));
    }
    throw notFound();
}

// No row reads as off. Both the GET and the PUT route answer through this, so the reply after a
// change is read back from the table.
Response emailAnswer(CloudState& state, const Member& member) {
    ensureTables(state);
    const std::optional<QVariantList> row =
        state.file().row("SELECT enabled FROM marketing_email WHERE account = ? AND business = ?",
                         {member.caller.account.id, member.business().id});
    return Response::json(Json{{"enabled", row && row->at(0).toLongLong() != 0}});
}

Response emailSwitch(CloudState& state, const Request& request) {
    return emailAnswer(state, requireMember(state, request));
}

// The person's own e-mail of the business's summary, off at first.
Response setEmailSwitch(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const auto enabled = body.find("enabled");
    // A missing "enabled" is refused and not taken as false, so an incomplete body cannot switch
    // the e-mail off.
    if (enabled == body.end() || !enabled->is_boolean())
        throw badRequest(QStringLiteral("\"enabled\" must be true or false."), "enabled");
    ensureTables(state);
    // The row belongs to a person and a business together, so one member's choice leaves a
    // colleague's alone. Repeating the call updates that row and adds no second one.
    state.file().run("INSERT INTO marketing_email (account, business, enabled) VALUES (?, ?, ?) "
                     "ON CONFLICT (account, business) DO UPDATE SET enabled = excluded.enabled",
                     {member.caller.account.id, member.business().id, enabled->get<bool>() ? 1 : 0});
    return emailAnswer(state, member);
}

// POST "/_standin/marketing" {"business", "places"?, "insights"?}: the places replace the business's,
// each summary given by place id replaces that place's (null brings back the made-up one).
Response layMarketing(CloudState& state, const Request& request) {
    // All checks come before the data is read and kept, so a refused call changes nothing.
    // Failures are thrown as CloudError, which controlMarketing turns into the control routes' own
    // form of error.
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("business", Json()).is_string())
        throw CloudError(400, QStringLiteral("bad_request"), QStringLiteral("\"business\" is required."));
    const QString name = platform::stringOf((*body)["business"]);
    const std::optional<BusinessRecord> business = state.business(name);
    if (!business)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No business \"%1\".").arg(name));
    if (body->contains("places") && !(*body)["places"].is_array())
        throw CloudError(400, QStringLiteral("bad_request"), QStringLiteral("\"places\" must be a list."));
    if (body->contains("insights") && !(*body)["insights"].is_object())
        throw CloudError(400, QStringLiteral("bad_request"),
                         QStringLiteral("\"insights\" must be an object."));
    // Starts from what is there now, so a part left out of the body is preserved. For a business
    // with nothing laid that means the defaults: laying just a summary for "place_main" keeps the
    // default place and attaches the summary to it.
    Json data = stored(state, *business);
    if (body->contains("places"))
        data["places"] = (*body)["places"];
    if (body->contains("insights")) {
        // A reference, so the changes below go straight into data. Indexing creates a null when
        // the key is missing, and the next check turns that into an object.
        Json& insights = data["insights"];
        if (!insights.is_object())
            insights = Json::object();
        // Merged by place id, unlike the places, which are replaced as a whole. With summaries
        // stored for a and b, sending a as null and a new c leaves b and c. Erasing a place that
        // has no summary does nothing.
        for (const auto& [place, summary] : (*body)["insights"].items()) {
            if (summary.is_null())
                insights.erase(place);
            else
                insights[place] = summary;
        }
    }
    keep(state, *business, data);
    // Returns the business's full data after the merge, so a test sees the kept parts along with
    // the ones it sent.
    return Response::json(Json{{"business", business->id.toStdString()},
                               {"places", data["places"]},
                               {"insights", data["insights"]}});
}

// Wraps the plain function as the coroutine the router expects. The request is taken by value so
// that it lives as long as the coroutine's frame.
QCoro::Task<Response> controlMarketing(CloudState* state, Request request) {
    Response answer;
    try {
        answer = layMarketing(*state, request);
    } catch (const CloudError& error) {
        // Status, code and message carry over unchanged. Other exception types are not caught here
        // and pass on to the caller.
        answer = standinError(error.status(), error.code(), error.message());
    }
    co_return answer;
}

} // namespace

// The e-mail switch is one path with two methods: GET reads it and PUT sets it.
void addMarketingRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/marketing", placesAnswer);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/marketing/insights", insightsAnswer);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/marketing/insights-email", emailSwitch);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/marketing/insights-email", setEmailSwitch);
}

// Registered on the router directly and not through addStateRoute, so the lambda carries the state
// itself as a pointer. The state must outlive the router.
void addMarketingControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/marketing"),
                [s](Request request) { return controlMarketing(s, std::move(request)); });
}

} // namespace cloud_standin
