#pragma once

#include "brenvik_routing/src/lat_lng.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// One stop of a driver's run.
struct RunStop {
    // The "order" value as it came ("" when absent).
    Json order = Json::string_t();
    qint64 seq = 0;
    std::optional<LatLng> position;

    static RunStop fromJson(const Json& object);
    bool operator==(const RunStop&) const = default;
};

// A driver's progress on the way: the run's orders, the current one and the leg being driven.
struct DriverWay {
    std::vector<qint64> orders;
    std::optional<qint64> current;
    std::vector<LatLng> points;
    std::optional<qint64> seconds;
    std::optional<qint64> metres;

    // A "progress" object; a leg polyline that cannot be decoded gives no points. Throws WireTypeError for a
    // number field holding something else.
    static DriverWay fromJson(const Json& object);
    bool operator==(const DriverWay&) const = default;
};

// One driver on duty now, as the cloud keeps it.
struct OnDutyDriver {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<QDateTime> onDutySince;
    std::optional<QDateTime> until;
    std::optional<LatLng> position;
    std::optional<QDateTime> positionAt;
    std::vector<RunStop> stops;
    qint64 unread = 0;
    std::optional<DriverWay> progress;

    // Throws WireTypeError where a number field holds something else; missing fields take defaults.
    static OnDutyDriver fromJson(const Json& object);
    bool operator==(const OnDutyDriver&) const = default;
};

// The drivers' REST calls of a business.
class DriversApi {
public:
    virtual ~DriversApi() = default;
    // Replaceable; the default is an HttpDriversApi on the session's ControlApi.
    using Factory = std::function<std::unique_ptr<DriversApi>(ControlApi& api, QString tenant)>;
    static Factory make;

    // The drivers on duty, in the answer's order. ApiException and WireTypeError reach the caller.
    virtual QCoro::Task<std::vector<OnDutyDriver>> onDuty() = 0;
};

class HttpDriversApi : public DriversApi {
public:
    HttpDriversApi(ControlApi& api, QString tenant);

    // GET tenantApiPath(tenant) + "/drivers".
    QCoro::Task<std::vector<OnDutyDriver>> onDuty() override;

private:
    ControlApi& _api;
    QString _tenant;
};

// The ids of the drivers on duty (for views that only mark who is on duty).
QCoro::Task<QStringList> onDutyIds(ControlApi& api, QString tenant);

// An ISO 8601 date-time text in local time; none when the value is no text or no date.
std::optional<QDateTime> isoTimeOf(const Json& value);
// The point of an object's "lat" and "lng" when both are numbers.
std::optional<LatLng> latLngOf(const Json& object);

} // namespace brenvik
