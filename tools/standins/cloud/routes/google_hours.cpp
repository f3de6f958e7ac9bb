// The opening hours of a business's Google listing kept in step with its Brenvik hours, under
// "/api/t/{tenant}/google-profile/hours": the sync status (GET), the field-by-field comparison
// ("/conflicts"), a check now ("/sync") and a choice per field ("/resolve": keep Google's value, or put
// Brenvik's back on Google). The control route "/_standin/google-hours" plays Google: it changes "Google's"
// hours (which conflict with Brenvik's wherever Brenvik manages the field), Brenvik's own hours, the status,
// the next attempt and the history. Members read; owners and admins check and choose. Kept in the state
// file, in a table of this area made on first use.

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

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>
#include <array>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace google_hours_routes {

using platform::http::Request;
using platform::http::Response;

constexpr std::array<const char*, 3> kHoursFields{"regular_hours", "special_hours", "open_info"};
// The service keeps the latest events only.
constexpr size_t kHoursHistoryKept = 20;

void ensureHoursTable(CloudState& state) {
    state.file().run(
        "CREATE TABLE IF NOT EXISTS google_hours_state (business TEXT PRIMARY KEY, data TEXT NOT NULL)");
}

Json hoursTime(int hours, int minutes = 0) {
    Json time{{"hours", hours}};
    if (minutes != 0)
        time["minutes"] = minutes;
    return time;
}

// Monday to Saturday 09:00–17:00 with a late Friday, Sunday closed; Christmas Day closed; open.
Json brenvikHoursFixture() {
    Json periods = Json::array();
    for (const char* day : {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "SATURDAY"})
        periods.push_back(Json{{"openDay", day}, {"openTime", hoursTime(9)}, {"closeTime", hoursTime(17)}});
    periods.push_back(
        Json{{"openDay", "FRIDAY"}, {"openTime", hoursTime(9)}, {"closeTime", hoursTime(21, 30)}});
    const Json special{
        {"specialHourPeriods",
         Json::array({Json{{"startDate", {{"year", 2025}, {"month", 12}, {"day", 25}}}, {"closed", true}}})}};
    return Json{{"regular_hours", Json{{"periods", periods}}},
                {"special_hours", special},
                {"open_info", Json{{"status", "OPEN"}}}};
}

QString hoursIsoTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

// In step at first: Google shows Brenvik's hours, Brenvik manages every field, one check in the history.
Json hoursDefaults(qint64 nowMs) {
    const Json brenvik = brenvikHoursFixture();
    Json authority = Json::object();
    for (const char* field : kHoursFields)
        authority[field] = "brenvik";
    return Json{
        {"status", "up_to_date"},
        {"next_attempt_at", nullptr},
        {"authority", authority},
        {"conflicts", Json::array()},
        {"brenvik", brenvik},
        {"google", brenvik},
        {"history", Json::array({Json{{"status", "up_to_date"},
                                      {"fields", Json::array()},
                                      {"created_at", hoursIsoTime(nowMs - 3'600'000).toStdString()}}})}};
}

Json storedHours(CloudState& state, const QString& business) {
    ensureHoursTable(state);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM google_hours_state WHERE business = ?", {business})) {
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    return hoursDefaults(state.nowMs());
}

void keepHours(CloudState& state, const QString& business, const Json& data) {
    ensureHoursTable(state);
    state.file().run("INSERT OR REPLACE INTO google_hours_state (business, data) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(data)});
}

Member hoursChanger(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (member.membership.role != u"owner" && member.membership.role != u"admin")
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin can change the Google hours."));
    return member;
}

// The token of the Google value last compared: it changes whenever Google's value does.
QString googleHash(const Json& value) {
    return QString::fromLatin1(
        QCryptographicHash::hash(platform::dumpJsonQ(value).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

bool knownHoursField(const QString& field) {
    for (const char* known : kHoursFields) {
        if (field == QLatin1String(known))
            return true;
    }
    return false;
}

void addHoursEvent(CloudState& state, Json& data, const char* status, const Json& fields) {
    Json& history = data["history"];
    if (!history.is_array())
        history = Json::array();
    history.insert(history.begin(), Json{{"status", status},
                                         {"fields", fields},
                                         {"created_at", hoursIsoTime(state.nowMs()).toStdString()}});
    while (history.size() > kHoursHistoryKept)
        history.erase(history.end() - 1);
}

// The conflicts left decide the status after a change that settles one.
void settleHoursStatus(Json& data) {
    if (data["conflicts"].is_array() && !data["conflicts"].empty())
        data["status"] = "conflict";
    else if (data.value("status", Json()) == Json("conflict"))
        data["status"] = "up_to_date";
}

// The status answer: what every call answers; the comparison adds "fields".
Json hoursAnswer(const Json& data, bool withFields) {
    Json answer{{"status", data.value("status", Json())},
                {"authority", data.value("authority", Json::object())},
                {"conflicts", data.value("conflicts", Json::array())},
                {"history", data.value("history", Json::array())}};
    if (data.value("next_attempt_at", Json()).is_string())
        answer["next_attempt_at"] = data["next_attempt_at"];
    if (withFields) {
        Json fields = Json::object();
        for (const char* field : kHoursFields) {
            const Json google = data["google"].value(field, Json());
            fields[field] = Json{{"brenvik", data["brenvik"].value(field, Json())},
                                 {"google", google},
                                 {"google_hash", googleHash(google).toStdString()}};
        }
        answer["fields"] = fields;
    }
    return answer;
}

Response getHours(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(hoursAnswer(storedHours(state, member.business().id), false));
}

Response getHoursConflicts(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(hoursAnswer(storedHours(state, member.business().id), true));
}

// A check now: Brenvik's value goes onto Google wherever Brenvik manages the field and Google agrees with
// what was last put there; a conflict waits for the owner's choice. A status Google set ("retry",
// "needs_reconnect", ...) stays until the control route moves it.
Response postHoursSync(CloudState& state, const Request& request) {
    const Member member = hoursChanger(state, request);
    const QString business = member.business().id;
    Json data = storedHours(state, business);
    const QString status = platform::stringOf(data.value("status", Json()));
    if (status == u"conflict") {
        addHoursEvent(state, data, "conflict", data["conflicts"]);
    } else if (status.isEmpty() || status == u"up_to_date") {
        Json changed = Json::array();
        for (const char* field : kHoursFields) {
            if (data["authority"].value(field, Json()) == Json("google"))
                continue;
            if (data["google"].value(field, Json()) != data["brenvik"].value(field, Json())) {
                data["google"][field] = data["brenvik"].value(field, Json());
                changed.push_back(field);
            }
        }
        data["status"] = "up_to_date";
        addHoursEvent(state, data, "up_to_date", changed);
    } else {
        addHoursEvent(state, data, status.toUtf8().constData(), Json::array());
    }
    keepHours(state, business, data);
    return Response::json(hoursAnswer(data, false));
}

// {"field", "choice": "google" or "brenvik", "google_hash": the token of the Google value the choice was
// made on}. A stale token means Google changed again since the comparison: 409, nothing changes.
Response postHoursResolve(CloudState& state, const Request& request) {
    const Member member = hoursChanger(state, request);
    const Json body = bodyObject(request);
    const QString field = requiredText(body, "field");
    const QString choice = requiredText(body, "choice");
    if (!knownHoursField(field))
        throw badRequest(QStringLiteral("Unknown hours field."), "field");
    if (choice != u"google" && choice != u"brenvik")
        throw badRequest(QStringLiteral("\"choice\" must be \"google\" or \"brenvik\"."), "choice");
    const QString business = member.business().id;
    Json data = storedHours(state, business);
    const std::string key = field.toStdString();
    if (optionalText(body, "google_hash") != googleHash(data["google"].value(key, Json())))
        throw CloudError(409, QStringLiteral("hours_changed"),
                         QStringLiteral("Google’s hours changed again. Compare them once more."));
    Json conflicts = Json::array();
    for (const Json& conflict : data["conflicts"]) {
        if (conflict != Json(key))
            conflicts.push_back(conflict);
    }
    data["conflicts"] = conflicts;
    data["authority"][key] = choice.toStdString();
    if (choice == u"brenvik")
        data["google"][key] = data["brenvik"].value(key, Json());
    settleHoursStatus(data);
    addHoursEvent(state, data, "up_to_date", choice == u"brenvik" ? Json::array({key}) : Json::array());
    keepHours(state, business, data);
    return Response::json(hoursAnswer(data, false));
}

// POST "/_standin/google-hours" {"business", "google"? (field to Google's new value, null for nothing
// set: a value that differs from Brenvik's conflicts where Brenvik manages the field), "brenvik"? (field
// to Brenvik's value), "status"? (text or null), "next_attempt_at"? (text or null), "history"? (a list
// answered as given), "reset"? (true: back to the first state before the rest)}.
Response layHours(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    for (const char* key : {"google", "brenvik"}) {
        if (body.contains(key) && !body[key].is_object())
            throw badRequest(QStringLiteral("\"%1\" must be an object.").arg(QLatin1String(key)), key);
        if (body.contains(key)) {
            for (const auto& [field, value] : body[key].items()) {
                if (!knownHoursField(QString::fromStdString(field)))
                    throw badRequest(QStringLiteral("Unknown hours field."), key);
            }
        }
    }
    if (body.contains("history") && !body["history"].is_array())
        throw badRequest(QStringLiteral("\"history\" must be a list."), "history");
    for (const char* key : {"status", "next_attempt_at"}) {
        if (body.contains(key) && !(body[key].is_string() || body[key].is_null()))
            throw badRequest(QStringLiteral("\"%1\" must be a text or null.").arg(QLatin1String(key)), key);
    }
    const bool reset = optionalBool(body, "reset").value_or(false);
    Json data = reset ? hoursDefaults(state.nowMs()) : storedHours(state, business.id);
    if (body.contains("brenvik")) {
        for (const auto& [field, value] : body["brenvik"].items())
            data["brenvik"][field] = value;
    }
    if (body.contains("google")) {
        for (const auto& [field, value] : body["google"].items()) {
            data["google"][field] = value;
            const bool managedOnGoogle = data["authority"].value(field, Json()) == Json("google");
            const bool listed = std::find(data["conflicts"].begin(), data["conflicts"].end(), Json(field)) !=
                                data["conflicts"].end();
            if (!managedOnGoogle && value != data["brenvik"].value(field, Json()) && !listed)
                data["conflicts"].push_back(field);
        }
        settleHoursStatus(data);
    }
    for (const char* key : {"status", "next_attempt_at"}) {
        if (body.contains(key))
            data[key] = body[key];
    }
    if (body.contains("history"))
        data["history"] = body["history"];
    keepHours(state, business.id, data);
    return Response::json(Json{{"business", business.id.toStdString()}, {"hours", hoursAnswer(data, true)}});
}

QCoro::Task<Response> controlHours(CloudState* state, Request request) {
    Response answer;
    try {
        answer = layHours(*state, request);
    } catch (const CloudError& error) {
        answer = standinError(error.status(), error.code(), error.message());
    }
    co_return answer;
}

} // namespace google_hours_routes
} // namespace

void addGoogleHoursRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace google_hours_routes;
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile/hours", getHours);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile/hours/conflicts", getHoursConflicts);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/google-profile/hours/sync", postHoursSync);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/google-profile/hours/resolve", postHoursResolve);
}

void addGoogleHoursControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/google-hours"), [s](platform::http::Request request) {
        return google_hours_routes::controlHours(s, std::move(request));
    });
}

} // namespace cloud_standin
