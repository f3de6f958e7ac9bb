#pragma once

#include "brenvik_app/src/place/device_location_access.h"
#include "brenvik_app/src/place/device_position.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik {

class LocationPermissionAsk;

/** @brief Why no position was found. */
enum class LocationProblem { off, denied, unavailable };

/**
 * @brief The application's location permission, asked of the owner at most once per run: callers share
 * the one pending prompt, and its answer is kept for every later caller. Made once for the run.
 */
class LocationPermissionOnce {
public:
    explicit LocationPermissionOnce(LocationPermissionAsk& ask)
        : _ask(ask) {}

    /** @brief Raises what the prompt raised; a failed prompt is not kept, so the next caller asks again. */
    QCoro::Task<LocationPermission> once();

private:
    LocationPermissionAsk& _ask;
    std::optional<LocationPermission> _kept{};
};

/** @brief Finds the device's position and remembers why it could not. */
class PlaceFinder {
public:
    static constexpr std::chrono::milliseconds positionLimit{15'000};

    PlaceFinder(std::shared_ptr<DeviceLocationAccess> access, std::shared_ptr<DevicePosition> position,
                LocationPermissionOnce& permission);

    /** @brief The position, or none with problem() telling why. */
    QCoro::Task<std::optional<DeviceSpot>> locate();
    /** @brief Of the last locate(); none before the first and after a found position. */
    std::optional<LocationProblem> problem() const { return _problem; }
    /** @brief The problem's text in `wording` ("en", "fa", "faDigits"), or none without a problem. */
    std::optional<QString> message(const QString& wording) const;

private:
    QCoro::Task<std::optional<DeviceSpot>> tryLocate();

    std::shared_ptr<DeviceLocationAccess> _access;
    std::shared_ptr<DevicePosition> _position;
    LocationPermissionOnce& _permission;
    std::optional<LocationProblem> _problem{};
};

/** @brief A finder over the desktop's location service, sharing the run's one permission question. */
std::shared_ptr<PlaceFinder> desktopPlaceFinder();

} // namespace brenvik
