/*
 * Reads the drivers now on duty for a business and turns the cloud's JSON into plain values.
 * HttpDriversApi::onDuty sends the request and passes each list entry to OnDutyDriver::fromJson,
 * which uses RunStop and DriverWay for the nested parts and latLngOf and isoTimeOf for points and
 * times. A wrong shape of the list itself throws, while a point, time or stop that does not fit
 * inside a driver is dropped. onDutyIds goes through the DriversApi::make factory, so it follows
 * whatever implementation is set there.
 */
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_routing/src/polyline6.h"
#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

namespace wire = wire_fields;

} // namespace

std::optional<QDateTime> isoTimeOf(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // A text with an offset is shifted: "2024-05-01T10:00:00Z" becomes 12:00 on a machine at
    // UTC+2. A text without one is already taken as local time.
    return time.toLocalTime();
}

std::optional<LatLng> latLngOf(const Json& object) {
    if (!object.is_object())
        return std::nullopt;
    const Json& lat = wire::at(object, "lat");
    const Json& lng = wire::at(object, "lng");
    if (!lat.is_number() || !lng.is_number())
        return std::nullopt;
    return LatLng{lat.get<double>(), lng.get<double>()};
}

RunStop RunStop::fromJson(const Json& object) {
    RunStop stop;
    const Json& order = wire::at(object, "order");
    // The id stays raw JSON, so 7 and "7" remain different orders when stops are compared.
    if (!order.is_null())
        stop.order = order;
    stop.seq = wire::integerOr(object, "seq", 0);
    stop.position = latLngOf(object);
    return stop;
}

DriverWay DriverWay::fromJson(const Json& object) {
    DriverWay way;
    const Json& orders = wire::at(object, "orders");
    if (orders.is_array()) {
        for (const Json& order : orders) {
            // Entries that are no numbers are left out, so [12, "x", 14] gives two orders and
            // later ones move up.
            if (order.is_number())
                way.orders.push_back(platform::fields::truncatedInteger(order));
        }
    }
    way.current = wire::integerOrNone(object, "current");
    const Json& leg = wire::objectOrEmpty(wire::at(object, "leg"));
    const Json& polyline = wire::at(leg, "polyline");
    if (polyline.is_string())
        way.points = decodePolyline6OrEmpty(QString::fromStdString(polyline.get<std::string>()));
    way.seconds = wire::integerOrNone(leg, "seconds");
    way.metres = wire::integerOrNone(leg, "metres");
    return way;
}

OnDutyDriver OnDutyDriver::fromJson(const Json& object) {
    OnDutyDriver driver;
    driver.id = wire::text(wire::at(object, "id"));
    driver.name = wire::text(wire::at(object, "name"));
    const QString phone = wire::text(wire::at(object, "phone")).trimmed();
    // A blank phone becomes none, so callers need only test the optional.
    if (!phone.isEmpty())
        driver.phone = phone;
    driver.onDutySince = isoTimeOf(wire::at(object, "on_duty_since"));
    driver.until = isoTimeOf(wire::at(object, "until"));
    const Json& position = wire::at(object, "position");
    if (position.is_object()) {
        driver.position = latLngOf(position);
        // Read even when "lat" or "lng" is unusable, so positionAt can be set while position is
        // none.
        driver.positionAt = isoTimeOf(wire::at(position, "at"));
    }
    const Json& stops = wire::at(object, "stops");
    if (stops.is_array()) {
        for (const Json& stop : stops) {
            if (stop.is_object())
                driver.stops.push_back(RunStop::fromJson(stop));
        }
    }
    driver.unread = wire::integerOr(object, "unread", 0);
    const Json& progress = wire::at(object, "progress");
    if (progress.is_object())
        driver.progress = DriverWay::fromJson(progress);
    return driver;
}

// The object made here keeps a reference to the api, which must outlive it.
DriversApi::Factory DriversApi::make = [](ControlApi& api, QString tenant) -> std::unique_ptr<DriversApi> {
    return std::make_unique<HttpDriversApi>(api, std::move(tenant));
};

HttpDriversApi::HttpDriversApi(ControlApi& api, QString tenant)
    : _api(api)
    , _tenant(std::move(tenant)) {}

QCoro::Task<std::vector<OnDutyDriver>> HttpDriversApi::onDuty() {
    auto asking = _api.send(QByteArrayLiteral("GET"), tenantApiPath(_tenant) + QStringLiteral("/drivers"));
    const Json answer = co_await std::move(asking);
    const Json& drivers = wire::at(answer, "drivers");
    std::vector<OnDutyDriver> list;
    // No list at all means nobody is on duty. Any other non-list throws, so a malformed answer is
    // not mistaken for an empty one.
    if (drivers.is_null())
        co_return list;
    if (!drivers.is_array())
        throw WireTypeError(QStringLiteral("drivers"), QStringLiteral("a list"));
    for (const Json& driver : drivers) {
        if (!driver.is_object())
            throw WireTypeError(QStringLiteral("drivers"), QStringLiteral("a list of objects"));
        list.push_back(OnDutyDriver::fromJson(driver));
    }
    co_return list;
}

QCoro::Task<QStringList> onDutyIds(ControlApi& api, QString tenant) {
    // Held in this coroutine's frame because onDuty() reads the object's members and may still be
    // suspended after it returns its task.
    std::unique_ptr<DriversApi> drivers = DriversApi::make(api, std::move(tenant));
    auto asking = drivers->onDuty();
    const std::vector<OnDutyDriver> listed = co_await std::move(asking);
    QStringList ids;
    for (const OnDutyDriver& driver : listed) {
        // Ids are trimmed and blank ones skipped: " d7 " gives "d7". Order and duplicates stay as
        // listed.
        const QString id = driver.id.trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    co_return ids;
}

} // namespace brenvik
