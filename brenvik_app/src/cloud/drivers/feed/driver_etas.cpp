/*
 * Estimates how long a driver still has to go by routing from the driver's position through the
 * planned stops to the base, keeping one answer per driver id. The stops' orders and the base form
 * a text key; a kept answer with the same key is reused while young enough, otherwise the routing
 * engine is asked and the entry replaced. If routing throws, an entry with the same key stands in
 * whatever its age. Key, route points and next order all rest on the same filtered, sorted stops,
 * so they must keep using one helper.
 */
#include "brenvik_app/src/cloud/drivers/feed/driver_etas.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDriverEtas, "brenvik.drivers")

// A stop's order as text: a text as it is, anything else as its JSON.
QString etaOrderText(const Json& order) {
    // dump() would put quotes around a text, so the text "A7" is taken directly and gives A7; the
    // number 12 gives 12.
    if (order.is_string())
        return QString::fromStdString(order.get<std::string>());
    return QString::fromStdString(order.dump());
}

std::vector<RunStop> etaPlannedStops(const OnDutyDriver& driver) {
    std::vector<RunStop> stops;
    for (const RunStop& stop : driver.stops)
        if (stop.position)
            stops.push_back(stop);
    // Stable, so stops sharing a seq keep their order in the driver's list and the same list
    // yields the same key.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const RunStop& left, const RunStop& right) { return left.seq < right.seq; });
    return stops;
}

QString etaFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

DriverEtas::DriverEtas(std::shared_ptr<RoutingEngine> routing, const platform::Clock& clock,
                       std::chrono::milliseconds maxAge)
    : _routing(std::move(routing))
    , _clock(clock)
    , _maxAge(maxAge) {}

QString DriverEtas::keyOf(const OnDutyDriver& driver, const std::optional<LatLng>& base) {
    QStringList parts;
    for (const RunStop& stop : etaPlannedStops(driver))
        parts.append(etaOrderText(stop.order));
    // 17 significant digits tell any two different doubles apart, so even a tiny move of the base
    // changes the key.
    parts.append(base ? QStringLiteral("%1,%2").arg(QString::number(base->lat, 'g', 17),
                                                    QString::number(base->lng, 'g', 17))
                      : QStringLiteral("null,null"));
    return parts.join(QLatin1Char('|'));
}

QCoro::Task<std::optional<DriverEta>> DriverEtas::etaFor(OnDutyDriver driver, std::optional<LatLng> base) {
    if (!driver.position)
        co_return std::nullopt;
    const std::vector<RunStop> stops = etaPlannedStops(driver);
    if (stops.empty() && !base)
        co_return std::nullopt;
    const QString key = keyOf(driver, base);
    // The age limit is exclusive: with 60000 ms, an entry aged 59999 ms is served and one aged
    // 60000 ms is routed again.
    if (const auto kept = _cache.find(driver.id); kept != _cache.end() && kept->second.key == key &&
                                                  _clock.nowMs() - kept->second.atMs < _maxAge.count())
        co_return kept->second.eta;

    // The routing engine and this object may outlive each other; keep the engine for the await.
    std::shared_ptr<RoutingEngine> routing = _routing;
    std::exception_ptr failure;
    try {
        std::vector<LatLng> points;
        for (const RunStop& stop : stops)
            points.push_back(*stop.position);
        if (base)
            points.push_back(*base);
        auto task = routing->route(RouteStart{*driver.position}, std::move(points), 0);
        const RouteAnswer answer = co_await std::move(task);
        // Checked before best() is used; the throw lands in the handler below, so an empty answer
        // takes the same fallback as a failed request.
        if (answer.routes.empty())
            throw RoutingUnavailable(QStringLiteral("the answer holds no route"));
        const NavRoute& best = answer.best();
        DriverEta eta;
        // Stops precede the base in the points, so the first leg ends at the next drop; 299.6 s
        // becomes 300 s. Without stops that leg leads to the base and nextDrop stays unset.
        if (!stops.empty() && !best.legs.empty())
            eta.nextDrop = std::chrono::seconds(std::llround(best.legs.front().seconds));
        if (!stops.empty())
            eta.nextOrderId = stops.front().order;
        // Without a base the route ends at the last stop, so its total is no time back.
        if (base)
            eta.backAtShop = std::chrono::seconds(std::llround(best.totalSeconds()));
        eta.exact = answer.exact;
        // Stored only on success, so a failure leaves the earlier entry for the fallback; its age
        // counts from the answer, not the request.
        _cache[driver.id] = Kept{_clock.nowMs(), eta, key};
        co_return eta;
    } catch (...) {
        failure = std::current_exception();
    }
    qCDebug(lcDriverEtas).noquote() << QStringLiteral("[drivers] times to go: ") + etaFailureText(failure);
    // Only times worked out for the same stops and base may stand in: another run's times would name the
    // wrong next drop.
    if (const auto kept = _cache.find(driver.id); kept != _cache.end() && kept->second.key == key)
        co_return kept->second.eta;
    co_return std::nullopt;
}

} // namespace brenvik
