#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace brenvik {

class ControlApi;

// The staff-call service of the push layer: an in-app voice or video call to a driver.
class TeamCalls {
public:
    virtual ~TeamCalls() = default;
    virtual QCoro::Task<void> call(ControlApi& api, QString tenant, QString driverId, QString name,
                                   bool video) = 0;
};

// Where the pages find the team calls of the run; the push layer replaces it when it has them. Until then
// it answers null and the pages offer no in-app call.
using TeamCallsSource = std::function<std::shared_ptr<TeamCalls>()>;
TeamCallsSource& teamCallsSource();
// The source's answer now.
std::shared_ptr<TeamCalls> currentTeamCalls();

} // namespace brenvik
