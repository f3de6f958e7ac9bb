#pragma once

#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include <chrono>
#include <functional>
#include <memory>

namespace brenvik {

class DeviceLocationAccess;
class DevicePosition;
class LocationPermissionAsk;

// The location source over the platform's location service (Qt Positioning).
class DeviceLocationSource : public LocationSource {
public:
    using SourceMaker = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    struct Options {
        // Makes each stream's and each one-off request's position source; none: the platform's default.
        SourceMaker makeSource{};
        // Null: the application's access and permission request (or, with an access of its own, a request
        // over that access).
        std::shared_ptr<DeviceLocationAccess> access{};
        std::shared_ptr<LocationPermissionAsk> ask{};
        // Whether the location service is on; null: judged from a source of `makeSource`.
        std::shared_ptr<DevicePosition> service{};
        std::chrono::milliseconds currentLimit{12'000};
    };

    static constexpr std::chrono::milliseconds kCurrentLimit{12'000};

    DeviceLocationSource();
    explicit DeviceLocationSource(Options options);
    ~DeviceLocationSource() override;

    // The platform's position as a fix: heading and speed only when not negative.
    static PositionFix fixOf(const QGeoPositionInfo& info);
    // The distance filter asked for a plan, in whole metres.
    static int distanceFilterOf(const TrackPlan& plan);
    // The positioning methods asked for an accuracy.
    static QGeoPositionInfoSource::PositioningMethods methodsOf(FixAccuracy accuracy);

    std::unique_ptr<LocationWatch> watch(TrackPlan plan) override;
    QCoro::Task<std::optional<PositionFix>> current() override;
    QCoro::Task<void> ensureAllowed(bool always = false) override;

private:
    SourceMaker _makeSource{};
    std::shared_ptr<DeviceLocationAccess> _access{};
    std::shared_ptr<LocationPermissionAsk> _ask{};
    std::shared_ptr<DevicePosition> _service{};
    std::chrono::milliseconds _currentLimit{kCurrentLimit};
};

} // namespace brenvik
