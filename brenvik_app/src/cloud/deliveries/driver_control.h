#pragma once

#include "brenvik_app/src/cloud/deliveries/live_board.h"
#include "brenvik_app/src/cloud/deliveries/tracking/position_fix.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The driver's duty as the cloud keeps it.
struct DutyState {
    bool on = false;
    // Read in local time; none when absent or not a date.
    std::optional<QDateTime> until{};
    qint64 jobs = 0;

    // "on" true only when exactly true; "jobs" the integer part of a number, else 0.
    static DutyState fromJson(const Json& object);
    bool operator==(const DutyState&) const = default;
};

// The cloud says the driver is not on duty (an upload answered with the code "off_duty").
class OffDuty : public std::exception {
public:
    const char* what() const noexcept override { return "OffDuty"; }
};

// The cloud's side of drivers at work for one business.
class DriverControl {
public:
    virtual ~DriverControl() = default;
    // Replaceable; the default is an HttpDriverControl on the session's ControlApi.
    using Factory = std::function<std::unique_ptr<DriverControl>(ControlApi& api, QString tenant)>;
    static Factory make;

    // The live driver board of the business app. ApiException reaches the caller.
    virtual QCoro::Task<LiveBoard> live(qint64 app) = 0;
    // The driver's own duty: GET and PUT {"on"} of "/driver/duty".
    virtual QCoro::Task<DutyState> duty() = 0;
    virtual QCoro::Task<DutyState> setDuty(bool on) = 0;
    // POST "/driver/positions" {"points"}; the answered "mode" ("idle" when absent). Throws OffDuty for the
    // code "off_duty"; every other failure passes unchanged.
    virtual QCoro::Task<QString> sendPositions(std::vector<PositionFix> fixes) = 0;
};

class HttpDriverControl : public DriverControl {
public:
    HttpDriverControl(ControlApi& api, QString tenant);

    // GET tenantApiPath(tenant) + "/deliveries/live" with the query "app".
    QCoro::Task<LiveBoard> live(qint64 app) override;
    QCoro::Task<DutyState> duty() override;
    QCoro::Task<DutyState> setDuty(bool on) override;
    QCoro::Task<QString> sendPositions(std::vector<PositionFix> fixes) override;

private:
    ControlApi& _api;
    QString _tenant;
};

} // namespace brenvik
