/*
 * Derives a permission from how a Qt position source behaves. checkPermission() looks only at the
 * error of a newly made source, while requestPermission() asks it for one position and takes the
 * first signal, or its own deadline, as the answer. Both translate errors through
 * permissionAfter() and treat a missing source as refused for good. openAppSettings() hands the
 * configured page to the desktop and throws when that fails.
 */
#include "brenvik_app/src/place/positioning_location_access.h"

#include "brenvik_app/src/place/place_log.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace brenvik {

namespace {

// Collects the first answer of one position request, or the end of its wait.
class PositionAnswer : public QObject {
    Q_OBJECT
public:
    void give(LocationPermission permission) {
        if (answer)
            return;
        // Set before the signal, so whoever wakes on settled() finds the answer there.
        answer = permission;
        emit settled();
    }

    std::optional<LocationPermission> answer{};

signals:
    void settled();
};

} // namespace

std::unique_ptr<QGeoPositionInfoSource> PositioningLocationAccess::platformSource() {
    return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
}

PositioningLocationAccess::PositioningLocationAccess(QUrl settingsPage, SourceMaker makeSource,
                                                     std::chrono::milliseconds requestTimeout)
    : _settingsPage(std::move(settingsPage))
    , _makeSource(makeSource ? std::move(makeSource) : SourceMaker(platformSource))
    , _requestTimeout(requestTimeout) {}

LocationPermission PositioningLocationAccess::permissionAfter(QGeoPositionInfoSource::Error error) {
    switch (error) {
    case QGeoPositionInfoSource::NoError:
    // No position in time, but none refused either.
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return LocationPermission::whileInUse;
    case QGeoPositionInfoSource::AccessError:
        return LocationPermission::deniedForever;
    case QGeoPositionInfoSource::ClosedError:
    // These failures say nothing final about access, so they give denied, for which the sheet
    // still offers to ask instead of pointing to the settings.
    case QGeoPositionInfoSource::UnknownSourceError:
        break;
    }
    return LocationPermission::denied;
}

QCoro::Task<LocationPermission> PositioningLocationAccess::checkPermission() {
    const std::unique_ptr<QGeoPositionInfoSource> source = _makeSource();
    if (!source)
        co_return LocationPermission::deniedForever;
    co_return permissionAfter(source->error());
}

QCoro::Task<LocationPermission> PositioningLocationAccess::requestPermission() {
    const std::unique_ptr<QGeoPositionInfoSource> source = _makeSource();
    if (!source)
        co_return LocationPermission::deniedForever;
    // A source that already refuses access is answered at once, without a request or a wait.
    if (source->error() == QGeoPositionInfoSource::AccessError)
        co_return LocationPermission::deniedForever;
    PositionAnswer watch;
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &watch,
                     [&watch] { watch.give(LocationPermission::whileInUse); });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &watch,
                     [&watch](QGeoPositionInfoSource::Error error) { watch.give(permissionAfter(error)); });
    // A source that never answers must not hold the sheet: past its own time-out, nothing is known.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &watch,
                     [&watch] { watch.give(LocationPermission::unableToDetermine); });
    // The deadline adds the smaller of the time-out and 5 s, so that the source's own time-out,
    // which counts as whileInUse, can come first: 30 s gives a deadline of 35 s, and 2 s gives one
    // of 4 s.
    deadline.start(_requestTimeout +
                   std::min<std::chrono::milliseconds>(_requestTimeout, std::chrono::seconds(5)));
    source->requestUpdate(int(_requestTimeout.count()));
    // The source may have answered inside requestUpdate(). settled() is emitted only once, so
    // waiting for it after that would never end.
    if (!watch.answer) {
        auto settled = qCoro(&watch, &PositionAnswer::settled);
        co_await std::move(settled);
    }
    if (watch.answer == LocationPermission::unableToDetermine)
        qCWarning(placeLog) << "The position source did not answer the location request";
    co_return *watch.answer;
}

QCoro::Task<void> PositioningLocationAccess::openAppSettings() {
    // A default-constructed URL is invalid, so without a configured page this throws before the
    // desktop is asked.
    if (!_settingsPage.isValid() || !QDesktopServices::openUrl(_settingsPage)) {
        qCWarning(placeLog) << "No location settings to open:" << _settingsPage;
        throw LocationSettingsError();
    }
    co_return;
}

} // namespace brenvik

#include "positioning_location_access.moc"
