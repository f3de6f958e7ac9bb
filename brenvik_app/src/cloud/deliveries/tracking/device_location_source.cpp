/*
 * Turns Qt position sources into streams of fixes and into single current fixes. A stream owns one
 * source, filters what it reports and passes the rest on as signals; a single request runs a
 * source of its own against a deadline and answers with nothing when it fails. Both refuse to run
 * while the process-wide duty check says no. Asking for permission is a separate step that throws
 * a text for the driver when location can't be used. The coroutines copy the shared members they
 * need before waiting, so they can finish after the object is gone.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/device_location_source.h"

#include "brenvik_app/src/place/app_location.h"
#include "brenvik_app/src/place/device_location_access.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "brenvik_app/src/place/positioning_device_position.h"
#include "brenvik_app/src/place/positioning_location_access.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QCoreApplication>
#include <QGeoCoordinate>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDeviceLocation, "brenvik.deliveries.location")

const QString kDeviceLocationOffDuty = QStringLiteral("Go on duty to use your location.");
const QString kDeviceLocationServiceOff = QStringLiteral("Location is switched off on this phone.");
const QString kDeviceLocationNotAllowed = QStringLiteral("Brenvik isn’t allowed to see where you are.");

// A running stream of one position source. The platform has no distance filter, so fixes closer than the
// plan's distance to the last one passed on are dropped here.
class DeviceLocationWatch : public LocationWatch {
public:
    // The watch takes the source over as a raw pointer, because it must be given up with
    // deleteLater in letGo rather than deleted on the spot.
    DeviceLocationWatch(std::unique_ptr<QGeoPositionInfoSource> source, int distance)
        : _source(source.release())
        , _distance(distance) {
        QObject::connect(_source, &QGeoPositionInfoSource::positionUpdated, this,
                         [this](const QGeoPositionInfo& info) { take(info); });
        QObject::connect(_source, &QGeoPositionInfoSource::errorOccurred, this,
                         [this](QGeoPositionInfoSource::Error error) {
                             // An error is passed on but does not end the stream: the source keeps
                             // running until letGo stops it.
                             emit failed(std::make_exception_ptr(PositionSourceError(error)));
                         });
        // Started on the next turn of the event loop: a source may hand on a position at once, before the
        // caller had a chance to listen.
        QTimer::singleShot(0, this, [this] {
            // A cancel before this turn has already cleared the pointer, so the source is then not
            // started at all.
            if (_source)
                _source->startUpdates();
        });
    }
    ~DeviceLocationWatch() override { letGo(); }

    // A QCoro task runs at once up to its first wait, so the source is let go during the call
    // itself, even if the caller awaits the task later.
    QCoro::Task<void> cancel() override {
        letGo();
        co_return;
    }

private:
    void take(const QGeoPositionInfo& info) {
        if (!info.isValid() || !info.coordinate().isValid())
            return;
        // With a distance of 10, a fix 6 m from the last one passed on is dropped and `_last`
        // stays put; another 6 m further the same way is 12 m from it and passes. The first fix
        // passes because `_last` is still empty, and a distance of 0 turns the filter off.
        if (_last && _distance > 0 && _last->distanceTo(info.coordinate()) < double(_distance))
            return;
        _last = info.coordinate();
        emit fix(DeviceLocationSource::fixOf(info));
    }

    // A listener may cancel from inside the source's own signal: the source goes on a later turn.
    void letGo() {
        // Clearing the member first makes a second call do nothing, as when the destructor follows
        // a cancel.
        QGeoPositionInfoSource* source = std::exchange(_source, nullptr);
        if (!source)
            return;
        // Disconnected before stopping, so nothing the source still emits reaches this watch while
        // it waits for deletion.
        QObject::disconnect(source, nullptr, this, nullptr);
        source->stopUpdates();
        source->deleteLater();
    }

    QGeoPositionInfoSource* _source = nullptr;
    int _distance = 0;
    std::optional<QGeoCoordinate> _last{};
};

// A stream that has no position source to run on: it fails once, on a later turn of the event loop.
class NoSourceLocationWatch : public LocationWatch {
public:
    NoSourceLocationWatch() {
        QTimer::singleShot(0, this, [this] {
            if (!_cancelled)
                emit failed(std::make_exception_ptr(NoLocation(kDeviceLocationServiceOff)));
        });
    }
    QCoro::Task<void> cancel() override {
        _cancelled = true;
        co_return;
    }

private:
    bool _cancelled = false;
};

// The first answer to one position request, or the end of its wait. The waiter resumes on a later turn
// of the event loop, so the source is never destroyed inside its own signal.
struct DeviceLocationReply {
    std::optional<QGeoPositionInfo> info{};
    std::optional<QGeoPositionInfoSource::Error> failure{};
    platform::Wakeup arrived{};

    bool done() const { return info || failure; }
    void give(const QGeoPositionInfo& position) {
        if (done())
            return;
        // An invalid position ends the request as a failure at once instead of leaving the waiter
        // to run into the deadline.
        if (position.isValid() && position.coordinate().isValid())
            info = position;
        else
            failure = QGeoPositionInfoSource::UnknownSourceError;
        arrived.wake();
    }
    void fail(QGeoPositionInfoSource::Error error) {
        if (done())
            return;
        failure = error;
        arrived.wake();
    }
};

std::optional<double> deviceLocationAttribute(const QGeoPositionInfo& info,
                                              QGeoPositionInfo::Attribute which) {
    if (!info.hasAttribute(which))
        return std::nullopt;
    const double value = info.attribute(which);
    // NaN counts as missing here, since it would slip through the `< 0` tests in fixOf: every such
    // comparison with NaN is false.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

DeviceLocationSource::DeviceLocationSource()
    : DeviceLocationSource(Options{}) {}

DeviceLocationSource::DeviceLocationSource(Options options)
    : _makeSource(options.makeSource ? std::move(options.makeSource)
                                     : SourceMaker(PositioningLocationAccess::platformSource))
    , _currentLimit(options.currentLimit) {
    // An access passed in gets a permission request over that same access, so checking and asking
    // don't go to different places. `_access` must be set before the request that is built from
    // it.
    if (options.access) {
        _access = std::move(options.access);
        _ask = options.ask ? std::move(options.ask) : std::make_shared<LocationPermissionAsk>(_access);
    } else {
        _access = appLocationAccess();
        _ask = options.ask ? std::move(options.ask) : appLocationPermissionAsk();
    }
    // The default service gets a copy of `_makeSource`, which the initialiser list has already
    // filled, so it judges by the same kind of source the streams use.
    _service = options.service ? std::move(options.service)
                               : std::make_shared<PositioningDevicePosition>(_makeSource);
}

DeviceLocationSource::~DeviceLocationSource() = default;

PositionFix DeviceLocationSource::fixOf(const QGeoPositionInfo& info) {
    PositionFix fix;
    fix.lat = info.coordinate().latitude();
    fix.lng = info.coordinate().longitude();
    fix.at = info.timestamp();
    fix.accuracy = deviceLocationAttribute(info, QGeoPositionInfo::HorizontalAccuracy);
    fix.heading = deviceLocationAttribute(info, QGeoPositionInfo::Direction);
    // A heading of -1 becomes none, while 0 stays, being due north.
    if (fix.heading && *fix.heading < 0)
        fix.heading.reset();
    fix.speed = deviceLocationAttribute(info, QGeoPositionInfo::GroundSpeed);
    // A speed of 0 is kept: MotionState needs it to notice a standstill and ignores fixes without
    // a speed.
    if (fix.speed && *fix.speed < 0)
        fix.speed.reset();
    return fix;
}

int DeviceLocationSource::distanceFilterOf(const TrackPlan& plan) {
    // NaN and infinity are caught before lround, which has no defined result for them.
    if (!std::isfinite(plan.distance) || plan.distance <= 0)
        return 0;
    // Rounds to the nearest metre: 12.5 gives 13, and 0.4 gives 0, which switches the filter off.
    return int(std::lround(plan.distance));
}

QGeoPositionInfoSource::PositioningMethods DeviceLocationSource::methodsOf(FixAccuracy accuracy) {
    switch (accuracy) {
    case FixAccuracy::high:
        return QGeoPositionInfoSource::SatellitePositioningMethods;
    case FixAccuracy::medium:
        return QGeoPositionInfoSource::AllPositioningMethods;
    case FixAccuracy::low:
        return QGeoPositionInfoSource::NonSatellitePositioningMethods;
    }
    return QGeoPositionInfoSource::AllPositioningMethods;
}

std::unique_ptr<LocationWatch> DeviceLocationSource::watch(TrackPlan plan) {
    // Being off duty throws at once, whereas a missing source below still returns a stream, which
    // reports its failure later through `failed`.
    if (!locationOnDuty())
        throw NoLocation(kDeviceLocationOffDuty);
    std::unique_ptr<QGeoPositionInfoSource> source = _makeSource();
    if (!source) {
        qCWarning(lcDeviceLocation) << "The device has no position source to watch.";
        return std::make_unique<NoSourceLocationWatch>();
    }
    source->setPreferredPositioningMethods(methodsOf(plan.accuracy));
    return std::make_unique<DeviceLocationWatch>(std::move(source), distanceFilterOf(plan));
}

QCoro::Task<std::optional<PositionFix>> DeviceLocationSource::current() {
    if (!locationOnDuty())
        co_return std::nullopt;
    // The members are copied first: the source may go while the request waits.
    const SourceMaker makeSource = _makeSource;
    const std::shared_ptr<DeviceLocationAccess> access = _access;
    const std::chrono::milliseconds limit = _currentLimit;
    try {
        auto checking = access->checkPermission();
        const LocationPermission permission = co_await std::move(checking);
        // Only reads the permission and gives up when it is denied; the driver is not asked here,
        // that is left to ensureAllowed.
        if (permission == LocationPermission::denied || permission == LocationPermission::deniedForever)
            co_return std::nullopt;
    } catch (const std::exception& error) {
        qCWarning(lcDeviceLocation) << "The location permission could not be read:" << error.what();
        co_return std::nullopt;
    }
    const std::unique_ptr<QGeoPositionInfoSource> source = makeSource();
    if (!source)
        co_return std::nullopt;
    source->setPreferredPositioningMethods(methodsOf(FixAccuracy::high));
    // Declared after the source and so destroyed before it. The connections use `arrived` as their
    // context and end with it, so the lambdas can't reach a reply that is gone.
    DeviceLocationReply reply;
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &reply.arrived,
                     [&reply](const QGeoPositionInfo& info) { reply.give(info); });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &reply.arrived,
                     [&reply](QGeoPositionInfoSource::Error error) { reply.fail(error); });
    // The source keeps the limit too, but one that never answers must not hold the caller past it.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &reply.arrived,
                     [&reply] { reply.fail(QGeoPositionInfoSource::UpdateTimeoutError); });
    deadline.start(limit);
    source->requestUpdate(int(limit.count()));
    // The answer may come during requestUpdate itself, and then there is no wait at all. The loop
    // also goes back to waiting if it is woken without an answer.
    while (!reply.done())
        co_await reply.arrived.wait();
    source->stopUpdates();
    if (!reply.info) {
        // Without a position the failure must be set, because done() needs one of the two.
        qCWarning(lcDeviceLocation) << "No current position:" << *reply.failure;
        co_return std::nullopt;
    }
    co_return fixOf(*reply.info);
}

QCoro::Task<void> DeviceLocationSource::ensureAllowed(bool always) {
    const std::shared_ptr<DevicePosition> service = _service;
    const std::shared_ptr<DeviceLocationAccess> access = _access;
    const std::shared_ptr<LocationPermissionAsk> ask = _ask;
    auto serviceChecking = service->serviceOn();
    const bool on = co_await std::move(serviceChecking);
    // The service is checked before the permission, so the driver is not asked for a permission
    // while location is switched off.
    if (!on)
        throw NoLocation(kDeviceLocationServiceOff);
    auto checking = access->checkPermission();
    LocationPermission permission = co_await std::move(checking);
    // Only a plain denial leads to a request; deniedForever skips it and ends in the throw below.
    if (permission == LocationPermission::denied) {
        auto asking = ask->request();
        permission = co_await std::move(asking);
    }
    if (!granted(permission))
        throw NoLocation(kDeviceLocationNotAllowed);
    // The wider permission is asked for only on top of whileInUse. The permission is not read
    // again afterwards, so whileInUse is enough to return normally.
    if (always && permission == LocationPermission::whileInUse) {
        auto telling = backgroundHook(QStringLiteral("requestAlways"));
        co_await std::move(telling);
    }
}

} // namespace brenvik
