#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace brenvik {

class ControlApi;

// What the driver pages place in-app calls through: a voice or video call to a driver. The program installs
// the process's team calls behind it.
class TeamCallsPort {
public:
    virtual ~TeamCallsPort() = default;
    virtual QCoro::Task<void> call(ControlApi& api, QString tenant, QString driverId, QString name,
                                   bool video) = 0;
};

// Where the pages find the team calls of the run; the push layer replaces it when it has them. Until then
// it answers null and the pages offer no in-app call.
using TeamCallsSource = std::function<std::shared_ptr<TeamCallsPort>()>;
TeamCallsSource& teamCallsSource();
// The source's answer now.
std::shared_ptr<TeamCallsPort> currentTeamCalls();

} // namespace brenvik
