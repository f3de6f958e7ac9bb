// The driver's own side of deliveries: the duty the cloud keeps for the signed-in driver of a business
// ("/api/t/{tenant}/driver/duty") and the positions the driver's phone uploads ("/driver/positions"),
// which move the driver on the business's lists of drivers on duty. A test may put a driver on or off duty
// with the control route "/_standin/drivers/duty".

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
#include "tools/standins/cloud/routes/delivery_drivers.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QDateTime>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace cloud_standin {

namespace {
namespace driver_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

constexpr std::size_t kMostPoints = 100;
// How far ahead of the cloud's clock a phone's fix time may be and still count.
constexpr qint64 kClockSkewMs = 60'000;
constexpr qsizetype kLongestTime = 40;

struct DutyRecord {
    bool on = false;
    std::optional<QString> until{};
    // A count a test laid; otherwise the driver's stops on the list of drivers on duty.
    std::optional<qint64> jobs{};
};

std::map<std::pair<QString, QString>, DutyRecord>& allDuties() {
    static std::map<std::pair<QString, QString>, DutyRecord> duties;
    return duties;
}

bool drives(const MembershipRecord& membership) {
    if (membership.section == QStringLiteral("driver"))
        return true;
    return membership.sections && membership.sections->contains(QStringLiteral("driver"));
}

// The signed-in member of the route's business, who must be one of its drivers.
Member requireDriver(CloudState& state, const Request& request) {
    Member member = requireMember(state, request);
    if (!drives(member.membership))
        throw forbidden();
    return member;
}

qint64 jobsOf(const QString& business, const QString& driver, const DutyRecord& duty) {
    const qint64 stops = changeDutyDriver(business, driver, DutyDriverChange{});
    return duty.jobs.value_or(stops);
}

Json dutyJson(const QString& business, const QString& driver, const DutyRecord& duty) {
    return Json{{"on", duty.on},
                {"until", duty.until ? Json(duty.until->toStdString()) : Json()},
                {"jobs", duty.on ? jobsOf(business, driver, duty) : 0}};
}

// Puts the driver on or off duty, here and on the business's lists of drivers on duty.
void applyDuty(CloudState& state, const QString& business, const QString& driver, const QString& name,
               DutyRecord duty) {
    DutyRecord& kept = allDuties()[{business, driver}];
    const bool wasOn = kept.on;
    DutyDriverChange change;
    change.name = name;
    change.onDuty = duty.on;
    change.until = duty.until;
    if (duty.on && !wasOn)
        change.since = isoTimeText(state.nowMs());
    changeDutyDriver(business, driver, change);
    kept = std::move(duty);
}

Response duty(CloudState& state, const Request& request) {
    const Member member = requireDriver(state, request);
    const QString& business = member.business().id;
    const DutyRecord& kept = allDuties()[{business, member.caller.account.id}];
    return Response::json(dutyJson(business, member.caller.account.id, kept));
}

Response setDuty(CloudState& state, const Request& request) {
    const Member member = requireDriver(state, request);
    const Json body = bodyObject(request);
    const std::optional<bool> on = optionalBool(body, "on");
    if (!on)
        throw badRequest(QStringLiteral("\"on\" must be true or false."), "on");
    const QString& business = member.business().id;
    const QString& driver = member.caller.account.id;
    DutyRecord next = allDuties()[{business, driver}];
    // Switching on from the phone keeps an end time only when the driver was on duty already.
    if (!*on || !next.on)
        next.until.reset();
    next.on = *on;
    applyDuty(state, business, driver, member.caller.account.name, next);
    return Response::json(dutyJson(business, driver, allDuties()[{business, driver}]));
}

// A fix the phone sent: on the map, with a time that is not ahead of the cloud's clock; none otherwise
// (the point is skipped: one bad fix must not lose the good ones of the batch).
struct SentPoint {
    double lat = 0;
    double lng = 0;
    qint64 atMs = 0;
};

std::optional<SentPoint> sentPointOf(const Json& value, qint64 nowMs) {
    if (!value.is_object())
        return std::nullopt;
    const Json& lat = fields::member(value, "lat");
    const Json& lng = fields::member(value, "lng");
    if (!lat.is_number() || !lng.is_number())
        return std::nullopt;
    const double latitude = lat.get<double>();
    const double longitude = lng.get<double>();
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180)
        return std::nullopt;
    const Json& at = fields::member(value, "at");
    if (!at.is_string())
        return std::nullopt;
    const QString atText = fields::textForm(at);
    if (atText.size() > kLongestTime)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(atText, Qt::ISODateWithMs);
    if (!time.isValid() || time.toMSecsSinceEpoch() > nowMs + kClockSkewMs)
        return std::nullopt;
    return SentPoint{latitude, longitude, time.toMSecsSinceEpoch()};
}

Response positions(CloudState& state, const Request& request) {
    const Member member = requireDriver(state, request);
    const Json body = bodyObject(request);
    const Json& points = fields::member(body, "points");
    if (!points.is_array() || points.size() > kMostPoints)
        throw badRequest(QStringLiteral("\"points\" must be a list of at most 100 points."), "points");
    const QString& business = member.business().id;
    const QString& driver = member.caller.account.id;
    const DutyRecord& kept = allDuties()[{business, driver}];
    if (!kept.on)
        throw CloudError(409, QStringLiteral("off_duty"), QStringLiteral("You’re not on duty."));
    // The newest fix of the batch is where the driver is.
    std::optional<SentPoint> newest;
    for (const Json& each : points) {
        const std::optional<SentPoint> point = sentPointOf(each, state.nowMs());
        if (point && (!newest || point->atMs >= newest->atMs))
            newest = point;
    }
    if (newest) {
        DutyDriverChange change;
        change.lat = newest->lat;
        change.lng = newest->lng;
        change.positionAt = isoTimeText(newest->atMs);
        changeDutyDriver(business, driver, change);
    }
    return Response::json(Json{{"mode", jobsOf(business, driver, kept) > 0 ? "job" : "idle"}});
}

// POST "/_standin/drivers/duty" {"business", "driver", "on", "until"?, "jobs"?}: the driver's duty as the
// cloud keeps it from now on (with "jobs", the count of jobs it answers instead of the driver's stops).
Response controlDuty(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const QString driver = requiredText(body, "driver");
    const QList<QVariantList> found =
        state.file().rows("SELECT a.name FROM memberships m JOIN accounts a ON a.id = m.account "
                          "WHERE m.business = ? AND m.account = ?",
                          {business.id, driver});
    if (found.isEmpty())
        throw notFound();
    const std::optional<bool> on = optionalBool(body, "on");
    if (!on)
        throw badRequest(QStringLiteral("\"on\" must be true or false."), "on");
    DutyRecord next;
    next.on = *on;
    next.until = optionalText(body, "until");
    if (next.until && !QDateTime::fromString(*next.until, Qt::ISODateWithMs).isValid())
        throw badRequest(QStringLiteral("\"until\" must be a date and time."), "until");
    const Json& jobs = fields::member(body, "jobs");
    if (!jobs.is_null()) {
        if (!jobs.is_number_integer() || jobs.get<qint64>() < 0)
            throw badRequest(QStringLiteral("\"jobs\" must be a whole number."), "jobs");
        next.jobs = jobs.get<qint64>();
    }
    applyDuty(state, business.id, driver, found.front().value(0).toString(), next);
    return Response::json(dutyJson(business.id, driver, allDuties()[{business.id, driver}]));
}

QCoro::Task<Response> driverControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

} // namespace driver_routes
} // namespace

void addDriverRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/driver/duty", driver_routes::duty);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/driver/duty", driver_routes::setDuty);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/driver/positions", driver_routes::positions);
}

void addDriverControlRoutes(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.add(QByteArrayLiteral("POST"), QStringLiteral("/_standin/drivers/duty"),
               [s](platform::http::Request request) {
                   return driver_routes::driverControl(s, driver_routes::controlDuty, std::move(request));
               });
}

} // namespace cloud_standin
