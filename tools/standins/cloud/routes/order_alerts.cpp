// A business's new-order alert settings: every member reads them, the owner and admins change them. A change
// names only the settings it changes; the others keep their value. Whether alert calls are offered and the
// time to accept a platform order are the service's own facts, which only the control route
// "/_standin/order-alerts" sets. Kept in the state file, in tables of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "tools/standins/cloud/control/standin_gate.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The refusal texts in requireAlertNumbers spell out 3 and 32 themselves, so a change to either
// constant has to be made there too.
constexpr std::size_t kMostAlertNumbers = 3;
constexpr std::size_t kLongestAlertNumber = 32;

// What a business that never saved its alerts has; "calls_available" and "platform_accept_minutes" are the
// service's own facts.
Json defaultAlerts() {
    // An answer starts from this whole object, so a setting missing from a saved row still reaches
    // the client with its value here.
    return Json{{"ring", true},
                {"booking_requires_approval", false},
                {"booking_approval_minutes", 1440},
                {"accept_minutes", nullptr},
                {"remind_after_seconds", 60},
                {"phone_call", true},
                {"call_after_minutes", 2},
                {"numbers", Json::array()},
                {"calls_available", true},
                {"platform_accept_minutes", 5}};
}

// This has to run before a statement that touches either table; IF NOT EXISTS makes repeating it
// harmless. The service's facts have a table of their own because a client's save replaces its
// whole row and must not wipe them.
void ensureAlertsTable(CloudState& state) {
    state.file().script(
        "CREATE TABLE IF NOT EXISTS order_alerts (business TEXT PRIMARY KEY, body TEXT NOT NULL);\n"
        "CREATE TABLE IF NOT EXISTS order_alert_facts (business TEXT PRIMARY KEY, body TEXT NOT NULL);");
}

// The members the query keeps for the business, laid over `alerts`.
void layAlertsStored(CloudState& state, const char* select, const QString& business, Json& alerts) {
    // No row leaves `alerts` as it came in.
    if (const std::optional<QVariantList> row = state.file().row(select, {business})) {
        // Text that does not parse counts as an empty object, so the values already in `alerts`
        // stand.
        const Json saved = platform::parseJson(row->at(0).toString()).value_or(Json::object());
        // The is_object() test comes first because key() throws on an iterator over an array.
        // Values are replaced whole, not merged: a saved "numbers" list takes the place of the
        // earlier one.
        for (auto entry = saved.begin(); saved.is_object() && entry != saved.end(); ++entry)
            alerts[entry.key()] = entry.value();
    }
}

// Three layers, the later winning: defaults, the business's settings, the service's facts. With
// {"ring": false} saved and {"platform_accept_minutes": 10} as facts, the answer has ring false,
// 10 minutes and calls_available still true from the defaults.
Json storedAlerts(CloudState& state, const QString& business) {
    ensureAlertsTable(state);
    Json alerts = defaultAlerts();
    layAlertsStored(state, "SELECT body FROM order_alerts WHERE business = ?", business, alerts);
    layAlertsStored(state, "SELECT body FROM order_alert_facts WHERE business = ?", business, alerts);
    return alerts;
}

// Only a JSON true or false passes; 1 and "true" are refused.
void requireAlertFlag(const Json& value, const char* key) {
    if (!value.is_boolean())
        throw badRequest(QStringLiteral("\"%1\" must be true or false.").arg(QString::fromLatin1(key)), key);
}

// Both bounds are allowed values. The type is tested first, so get() is not reached for text or
// null, and a fraction such as 5.5 is refused, not cut to 5.
void requireAlertWhole(const Json& value, const char* key, qint64 least, qint64 most) {
    if (!value.is_number_integer() || value.get<qint64>() < least || value.get<qint64>() > most)
        throw badRequest(QStringLiteral("\"%1\" must be a whole number from %2 to %3.")
                             .arg(QString::fromLatin1(key))
                             .arg(least)
                             .arg(most),
                         key);
}

// An empty list passes, which is how a client clears its numbers.
void requireAlertNumbers(const Json& value) {
    if (!value.is_array() || value.size() > kMostAlertNumbers)
        throw badRequest(QStringLiteral("\"numbers\" must be a list of at most 3 phone numbers."), "numbers");
    for (const Json& number : value) {
        // The is_string() test must stay first, since get<std::string>() throws on another kind of
        // value.
        if (!number.is_string() || number.get<std::string>().empty() ||
            number.get<std::string>().size() > kLongestAlertNumber)
            throw badRequest(QStringLiteral("Each alert number must be a text of 1 to 32 characters."),
                             "numbers");
    }
}

// The settings a change may name, each checked before anything is kept.
void checkAlertsChange(const Json& body) {
    for (auto entry = body.begin(); entry != body.end(); ++entry) {
        const std::string& key = entry.key();
        const Json& value = entry.value();
        if (key == "ring" || key == "booking_requires_approval" || key == "phone_call")
            requireAlertFlag(value, key.c_str());
        else if (key == "booking_approval_minutes")
            requireAlertWhole(value, "booking_approval_minutes", 5, 10080);
        else if (key == "accept_minutes") {
            // Null is the default of this setting, so a client can return to it; the other
            // settings refuse null.
            if (!value.is_null())
                requireAlertWhole(value, "accept_minutes", 1, 120);
        } else if (key == "remind_after_seconds")
            requireAlertWhole(value, "remind_after_seconds", 10, 3600);
        else if (key == "call_after_minutes")
            requireAlertWhole(value, "call_after_minutes", 1, 60);
        else if (key == "numbers")
            requireAlertNumbers(value);
        // The service's own facts and unknown keys are not the client's to set.
        else
            throw badRequest(
                QStringLiteral("\"%1\" is not an alert setting.").arg(QString::fromStdString(key)),
                key.c_str());
    }
}

// Reading stores no row, so a business that never saved keeps following defaultAlerts().
Response readAlerts(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(storedAlerts(state, member.business().id));
}

// The whole change is checked before the row is written, so one bad setting keeps none of them:
// {"ring": false, "call_after_minutes": 90} is refused for the 90 and ring stays as it was.
Response saveAlerts(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const QString& role = member.membership.role;
    if (role != u"owner" && role != u"admin")
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin changes the order alerts."));
    const Json body = bodyObject(request);
    checkAlertsChange(body);
    // The row is replaced whole below, so the change is laid over the full current settings. This
    // call also makes the table the INSERT needs.
    Json kept = storedAlerts(state, member.business().id);
    for (auto entry = body.begin(); entry != body.end(); ++entry)
        kept[entry.key()] = entry.value();
    // storedAlerts mixed the service's facts in. Left in the saved row, they would be laid over
    // the defaults on later reads as if the business had chosen them.
    Json saved = kept;
    saved.erase("calls_available");
    saved.erase("platform_accept_minutes");
    state.file().run("INSERT OR REPLACE INTO order_alerts (business, body) VALUES (?, ?)",
                     {member.business().id, platform::dumpJsonQ(saved)});
    // Answers `kept`, not `saved`, so the client gets the two facts here as it does from a read.
    return Response::json(kept);
}

// POST "/_standin/order-alerts" {"business", "calls_available"? (true or false), "platform_accept_minutes"?
// (1 to 120)}: the facts named change, the others stay; answers the business's alerts as members read them.
Response controlAlertFacts(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    ensureAlertsTable(state);
    // Starts empty and not from the defaults, so the row holds just the facts that were set and
    // the others go on following defaultAlerts().
    Json facts = Json::object();
    layAlertsStored(state, "SELECT body FROM order_alert_facts WHERE business = ?", business.id, facts);
    if (body.contains("calls_available")) {
        requireAlertFlag(body["calls_available"], "calls_available");
        facts["calls_available"] = body["calls_available"];
    }
    // Both facts are checked before the write below, so a refused number of minutes also leaves
    // "calls_available" unchanged.
    if (body.contains("platform_accept_minutes")) {
        requireAlertWhole(body["platform_accept_minutes"], "platform_accept_minutes", 1, 120);
        facts["platform_accept_minutes"] = body["platform_accept_minutes"];
    }
    state.file().run("INSERT OR REPLACE INTO order_alert_facts (business, body) VALUES (?, ?)",
                     {business.id, platform::dumpJsonQ(facts)});
    return Response::json(storedAlerts(state, business.id));
}

// The request is taken by value so that the coroutine's frame owns it; a reference could dangle
// once the caller returns. The lambda may capture by reference because it runs within this frame.
QCoro::Task<Response> controlAlertFactsRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlAlertFacts(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

void addOrderAlertRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/order-alerts", readAlerts);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/order-alerts", saveAlerts);
}

void addOrderAlertControlRoute(platform::http::Router& router, CloudState& state) {
    // The handler keeps this pointer, so the state must outlive the router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/order-alerts"),
                [s](Request request) { return controlAlertFactsRoute(s, std::move(request)); });
}

} // namespace cloud_standin
