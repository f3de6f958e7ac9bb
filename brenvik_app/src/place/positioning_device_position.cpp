/*
 * Gets one position from a fresh Qt position source by turning its signals into a value that a
 * coroutine can wait for. current() connects the source's position and error signals and a timer
 * of its own to one PositionReply, asks for an update and sleeps until the reply is done. The
 * first of the three to arrive decides and later ones are ignored. The outcome is then
 * coordinates, a TimeoutError or a PositionSourceError with a text for the person.
 */
#include "brenvik_app/src/place/positioning_device_position.h"

#include "brenvik_app/src/place/place_log.h"
#include "brenvik_app/src/place/positioning_location_access.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"

#include <QTimer>

#include <optional>

namespace brenvik {

namespace {

using SourceError = QGeoPositionInfoSource::Error;

QString sourceErrorText(SourceError error) {
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("This computer does not let Brenvik use its location.");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("The location service stopped before it found the position.");
    case QGeoPositionInfoSource::UpdateTimeoutError:
    case QGeoPositionInfoSource::UnknownSourceError:
    case QGeoPositionInfoSource::NoError:
        break;
    }
    return QStringLiteral("The location service could not find the position.");
}

// The first answer to one position request. The waiter resumes on a later turn of the event loop, so the
// source is never destroyed inside its own signal.
struct PositionReply {
    std::optional<QGeoCoordinate> coordinate{};
    std::optional<SourceError> failure{};
    platform::Wakeup arrived{};

    bool done() const { return coordinate || failure; }
    void give(const QGeoPositionInfo& info) {
        if (done())
            return;
        // An update can carry an invalid coordinate; it counts as a failure, so coordinate, once
        // set, is a valid one.
        if (info.coordinate().isValid())
            coordinate = info.coordinate();
        else
            failure = QGeoPositionInfoSource::UnknownSourceError;
        arrived.wake();
    }
    void fail(SourceError error) {
        if (done())
            return;
        failure = error;
        arrived.wake();
    }
};

} // namespace

PositionSourceError::PositionSourceError(QGeoPositionInfoSource::Error error)
    : UserError(sourceErrorText(error))
    , _error(error) {}

PositioningDevicePosition::PositioningDevicePosition(SourceMaker makeSource)
    : _makeSource(makeSource ? std::move(makeSource)
                             : SourceMaker(PositioningLocationAccess::platformSource)) {}

QCoro::Task<bool> PositioningDevicePosition::serviceOn() {
    const std::unique_ptr<QGeoPositionInfoSource> source = _makeSource();
    // Judges by the error the new source reports at once, without asking it for a position.
    co_return source && source->error() != QGeoPositionInfoSource::AccessError;
}

QCoro::Task<DeviceSpot> PositioningDevicePosition::current(std::chrono::milliseconds limit) {
    const std::unique_ptr<QGeoPositionInfoSource> source = _makeSource();
    if (!source)
        throw PositionSourceError(QGeoPositionInfoSource::UnknownSourceError);
    // Every method there is: the source then uses its most accurate one.
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    // Declared after the source and so destroyed before it. The lambdas below hold references to
    // it, and their connections end with reply.arrived, their context object.
    PositionReply reply;
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &reply.arrived,
                     [&reply](const QGeoPositionInfo& info) { reply.give(info); });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &reply.arrived,
                     [&reply](SourceError error) { reply.fail(error); });
    // The source keeps the limit too, but one that never answers must not hold the caller past it.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &reply.arrived,
                     [&reply] { reply.fail(QGeoPositionInfoSource::UpdateTimeoutError); });
    deadline.start(limit);
    // The connections and the timer come before the request because a source may answer from
    // inside this call; the reply is then done already and the loop does not wait.
    source->requestUpdate(int(limit.count()));
    while (!reply.done())
        co_await reply.arrived.wait();
    if (reply.coordinate)
        co_return DeviceSpot{reply.coordinate->latitude(), reply.coordinate->longitude()};
    qCWarning(placeLog) << "No position from the location service:" << *reply.failure;
    // Both the local timer and the source's own time-out end here, so the caller sees the same
    // exception for either.
    if (*reply.failure == QGeoPositionInfoSource::UpdateTimeoutError)
        throw platform::TimeoutError(QStringLiteral("The location service"), limit);
    throw PositionSourceError(*reply.failure);
}

} // namespace brenvik
