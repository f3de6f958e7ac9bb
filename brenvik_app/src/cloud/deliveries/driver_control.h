#pragma once

#include "brenvik_app/src/cloud/deliveries/live_board.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace brenvik {

class ControlApi;

// The cloud's side of drivers at work for one business.
class DriverControl {
public:
    virtual ~DriverControl() = default;
    // Replaceable; the default is an HttpDriverControl on the session's ControlApi.
    using Factory = std::function<std::unique_ptr<DriverControl>(ControlApi& api, QString tenant)>;
    static Factory make;

    // The live driver board of the business app. ApiException reaches the caller.
    virtual QCoro::Task<LiveBoard> live(qint64 app) = 0;
};

class HttpDriverControl : public DriverControl {
public:
    HttpDriverControl(ControlApi& api, QString tenant);

    // GET tenantApiPath(tenant) + "/deliveries/live" with the query "app".
    QCoro::Task<LiveBoard> live(qint64 app) override;

private:
    ControlApi& _api;
    QString _tenant;
};

} // namespace brenvik
