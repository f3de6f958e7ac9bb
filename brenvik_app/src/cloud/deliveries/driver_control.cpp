#include "brenvik_app/src/cloud/deliveries/driver_control.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"

namespace brenvik {

DriverControl::Factory DriverControl::make = [](ControlApi& api,
                                                QString tenant) -> std::unique_ptr<DriverControl> {
    return std::make_unique<HttpDriverControl>(api, std::move(tenant));
};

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

} // namespace brenvik
