/*
 * Finds the device's position in steps, asking for permission when needed, and turns a failure
 * into a reason the pickers can show. locate() wraps tryLocate(): the inner coroutine records a
 * switched-off service or a refusal, and the outer one turns an exception into `unavailable`. The
 * reason sits in the single field _problem, so read message() after locate() has finished and
 * before another run starts. The permission answer lives outside the finder, in a
 * LocationPermissionOnce that must outlive it.
 */
#include "place_finder.h"

#include "brenvik_app/src/place/app_location.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "brenvik_app/src/place/positioning_device_position.h"
#include "places_log.h"
#include "places_words.h"

namespace brenvik {

QCoro::Task<LocationPermission> LocationPermissionOnce::once() {
    if (_kept) {
        const LocationPermission kept = *_kept;
        co_return kept;
    }
    auto asking = _ask.request();
    const LocationPermission answer = co_await std::move(asking);
    // Another caller may have stored an answer while this one waited. The first stored answer
    // stands, and both callers return that one.
    if (!_kept)
        _kept = answer;
    const LocationPermission kept = *_kept;
    co_return kept;
}

PlaceFinder::PlaceFinder(std::shared_ptr<DeviceLocationAccess> access,
                         std::shared_ptr<DevicePosition> position, LocationPermissionOnce& permission)
    : _access(std::move(access))
    , _position(std::move(position))
    , _permission(permission) {}

QCoro::Task<std::optional<DeviceSpot>> PlaceFinder::locate() {
    _problem.reset();
    try {
        auto located = tryLocate();
        const std::optional<DeviceSpot> spot = co_await std::move(located);
        // An empty spot passes through here too, with the reason tryLocate() set left untouched.
        co_return spot;
    } catch (const std::exception& error) {
        notePlacesFailure("no position:", error);
    }
    _problem = LocationProblem::unavailable;
    co_return std::nullopt;
}

QCoro::Task<std::optional<DeviceSpot>> PlaceFinder::tryLocate() {
    // The service is checked first, so an owner whose location service is off is not asked for a
    // permission that could not help.
    auto asked = _position->serviceOn();
    const bool serviceIsOn = co_await std::move(asked);
    if (!serviceIsOn) {
        _problem = LocationProblem::off;
        co_return std::nullopt;
    }
    auto checked = _access->checkPermission();
    LocationPermission permission = co_await std::move(checked);
    // The system's state is read afresh on each run, so access allowed later in the settings works
    // even if the kept answer was a refusal. Any other state skips the prompt and is judged by
    // granted().
    if (permission == LocationPermission::denied || permission == LocationPermission::unableToDetermine) {
        auto prompted = _permission.once();
        permission = co_await std::move(prompted);
    }
    if (!granted(permission)) {
        _problem = LocationProblem::denied;
        co_return std::nullopt;
    }
    // Allows 15 seconds for the position; an exception from here ends in locate() as
    // `unavailable`.
    auto found = _position->current(positionLimit);
    const DeviceSpot spot = co_await std::move(found);
    co_return spot;
}

std::optional<QString> PlaceFinder::message(const QString& wording) const {
    if (!_problem)
        return std::nullopt;
    switch (*_problem) {
    case LocationProblem::off:
        return placesWord(wording,
                          QStringLiteral("Location services are turned off. Please enter your postcode "
                                         "instead."));
    case LocationProblem::denied:
        return placesWord(wording,
                          QStringLiteral("Location access isn’t allowed for Brenvik. Please enter your "
                                         "postcode instead, or allow location access in your settings."));
    // Leaves the switch for the general text below.
    case LocationProblem::unavailable:
        break;
    }
    return placesWord(wording,
                      QStringLiteral("We couldn’t determine your location. Please enter your postcode "
                                     "instead."));
}

// Each call makes a new finder with a _problem of its own. The permission is static because the
// finders keep a reference to it.
std::shared_ptr<PlaceFinder> desktopPlaceFinder() {
    // Made once for the run and kept to its end, so the owner is asked at most once.
    // The application's one prompt, shared with the driver's duty.
    static LocationPermissionOnce permission(*appLocationPermissionAsk());
    return std::make_shared<PlaceFinder>(appLocationAccess(), std::make_shared<PositioningDevicePosition>(),
                                         permission);
}

} // namespace brenvik
