/*
 * Carries a driver's duty, positions and the live board between the app and the cloud as JSON
 * requests under the tenant's path. Each call starts a request, waits for its answer and reads
 * that into a plain value; nothing is cached, so setting the duty returns the state the cloud
 * answered with. Failures pass to the caller, with one code turned into a type of its own.
 */
#include "brenvik_app/src/cloud/deliveries/driver_control.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/deliveries/tracking/position_queue.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_wire/wire_fields.h"
#include "platform/json/json_fields.h"

namespace brenvik {

DutyState DutyState::fromJson(const Json& object) {
    DutyState state;
    state.on = wire_fields::trueOnlyWhenTrue(wire_fields::at(object, "on"));
    state.until = isoTimeOf(wire_fields::at(object, "until"));
    const Json& jobs = wire_fields::at(object, "jobs");
    // A count of 2.9 becomes 2; a text such as "2" is not a number and leaves the 0.
    if (jobs.is_number())
        state.jobs = platform::fields::truncatedInteger(jobs);
    return state;
}

DriverControl::Factory DriverControl::make = [](ControlApi& api,
                                                QString tenant) -> std::unique_ptr<DriverControl> {
    return std::make_unique<HttpDriverControl>(api, std::move(tenant));
};

// The api is kept by reference, so it must outlive this object and any request still under way.
HttpDriverControl::HttpDriverControl(ControlApi& api, QString tenant)
    : _api(api)
    , _tenant(std::move(tenant)) {}

QCoro::Task<LiveBoard> HttpDriverControl::live(qint64 app) {
    RequestOptions options;
    options.query = QMap<QString, QString>{{QStringLiteral("app"), QString::number(app)}};
    auto asking = _api.send(QByteArrayLiteral("GET"),
                            tenantApiPath(_tenant) + QStringLiteral("/deliveries/live"), std::move(options));
    const Json answer = co_await std::move(asking);
    co_return LiveBoard::fromJson(answer);
}

QCoro::Task<DutyState> HttpDriverControl::duty() {
    auto asking =
        _api.send(QByteArrayLiteral("GET"), tenantApiPath(_tenant) + QStringLiteral("/driver/duty"));
    const Json answer = co_await std::move(asking);
    co_return DutyState::fromJson(answer);
}

QCoro::Task<DutyState> HttpDriverControl::setDuty(bool on) {
    RequestOptions options;
    options.body = Json{{"on", on}};
    auto asking = _api.send(QByteArrayLiteral("PUT"), tenantApiPath(_tenant) + QStringLiteral("/driver/duty"),
                            std::move(options));
    const Json answer = co_await std::move(asking);
    co_return DutyState::fromJson(answer);
}

QCoro::Task<QString> HttpDriverControl::sendPositions(std::vector<PositionFix> fixes) {
    // The fixes keep their order, and an empty list is still posted, as an empty array.
    Json points = Json::array();
    for (const PositionFix& fix : fixes)
        points.push_back(trackPointJson(fix));
    RequestOptions options;
    options.body = Json{{"points", std::move(points)}};
    auto asking = _api.send(QByteArrayLiteral("POST"),
                            tenantApiPath(_tenant) + QStringLiteral("/driver/positions"), std::move(options));
    Json answer;
    try {
        answer = co_await std::move(asking);
    } catch (const ApiException& error) {
        // Being off duty gets its own type, so callers can tell it from a failed upload without
        // comparing codes. The bare throw below passes on the original exception, type and all.
        if (error.code() == QStringLiteral("off_duty"))
            throw OffDuty();
        throw;
    }
    const Json& mode = wire_fields::at(answer, "mode");
    co_return mode.is_null() ? QStringLiteral("idle") : wire_fields::text(mode);
}

} // namespace brenvik
