#pragma once

// What the location tests share: a position source the test drives, a device whose location permission and
// service the test sets, and the process-wide location hooks put back after each test.

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "brenvik_app/src/place/device_location_access.h"
#include "brenvik_app/src/place/device_position.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QGeoPositionInfoSource>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik::location_testing {

// A position source whose positions and errors the test sends; it answers nothing by itself.
class LocationTestSource : public QGeoPositionInfoSource {
public:
    LocationTestSource()
        : QGeoPositionInfoSource(nullptr) {}

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 100; }
    Error error() const override { return NoError; }
    void startUpdates() override {
        updating = true;
        if (atStart)
            emit positionUpdated(*atStart);
    }
    void stopUpdates() override { updating = false; }
    void requestUpdate(int timeout) override { requestedTimeout = timeout; }

    void send(const QGeoPositionInfo& info) { emit positionUpdated(info); }
    void fail(Error error) { emit errorOccurred(error); }

    bool updating = false;
    int requestedTimeout = -1;
    // Handed on from inside startUpdates(), as a source with a position at hand may do.
    std::optional<QGeoPositionInfo> atStart{};
};

// Makes LocationTestSources and keeps a handle on each.
struct LocationTestSources {
    std::vector<QPointer<LocationTestSource>> made{};
    std::optional<QGeoPositionInfo> atStart{};

    std::function<std::unique_ptr<QGeoPositionInfoSource>()> maker() {
        return [this]() -> std::unique_ptr<QGeoPositionInfoSource> {
            auto source = std::make_unique<LocationTestSource>();
            source->atStart = atStart;
            made.emplace_back(source.get());
            return source;
        };
    }
    LocationTestSource* last() const { return made.empty() ? nullptr : made.back().data(); }
};

// The device's permission as the test sets it; with `hold`, a request waits for release().
class LocationTestAccess : public DeviceLocationAccess {
public:
    QCoro::Task<LocationPermission> checkPermission() override {
        ++checks;
        co_return current;
    }
    QCoro::Task<LocationPermission> requestPermission() override {
        ++requests;
        if (hold) {
            std::shared_ptr<platform::Wakeup> waiting = released;
            co_await waiting->wait();
        }
        co_return answer;
    }
    QCoro::Task<void> openAppSettings() override { co_return; }

    void release(LocationPermission given) {
        answer = given;
        released->wake();
    }

    LocationPermission current = LocationPermission::denied;
    LocationPermission answer = LocationPermission::whileInUse;
    bool hold = false;
    int checks = 0;
    int requests = 0;
    std::shared_ptr<platform::Wakeup> released = std::make_shared<platform::Wakeup>();
};

class LocationTestService : public DevicePosition {
public:
    QCoro::Task<bool> serviceOn() override {
        ++asked;
        co_return on;
    }
    QCoro::Task<DeviceSpot> current(std::chrono::milliseconds) override {
        throw platform::UserError(QStringLiteral("Not asked in these tests."));
        co_return DeviceSpot{};
    }

    bool on = true;
    int asked = 0;
};

// Puts the location hooks and the hand-over position seam back as they were.
class LocationHooksKept {
public:
    LocationHooksKept()
        : _onDuty(locationOnDuty)
        , _make(makeLocationSource)
        , _background(backgroundHook)
        , _position(dutyPosition) {}
    ~LocationHooksKept() {
        locationOnDuty = _onDuty;
        makeLocationSource = _make;
        backgroundHook = _background;
        dutyPosition = _position;
    }
    LocationHooksKept(const LocationHooksKept&) = delete;
    LocationHooksKept& operator=(const LocationHooksKept&) = delete;

private:
    std::function<bool()> _onDuty;
    std::function<std::shared_ptr<LocationSource>()> _make;
    std::function<QCoro::Task<void>(QString)> _background;
    DutyPositionSource _position;
};

} // namespace brenvik::location_testing
