#pragma once

#include "brenvik_app/src/cloud/deliveries/tracking/position_fix.h"
#include "brenvik_app/src/cloud/deliveries/tracking/track_plan.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// The location cannot be used; the message is for the driver (English only).
class NoLocation : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// A running watch of the location: fixes and the stream's errors arrive on its signals until it is cancelled
// (or destroyed).
class LocationWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Stops the stream; nothing arrives afterwards. Completes once the platform has let go.
    virtual QCoro::Task<void> cancel() = 0;

signals:
    void fix(brenvik::PositionFix fix);
    // A NoLocation or any other failure of the stream.
    void failed(std::exception_ptr error);
};

// The device's location for the driver side: a watched stream, a one-off position and the permission check.
class LocationSource {
public:
    virtual ~LocationSource() = default;

    // Throws NoLocation "Go on duty to use your location." while off duty; otherwise the platform's stream
    // for the plan's accuracy and distance filter.
    virtual std::unique_ptr<LocationWatch> watch(TrackPlan plan) = 0;
    // One fix now (high accuracy, 12 s at most); none off duty, without permission or on any error.
    virtual QCoro::Task<std::optional<PositionFix>> current() = 0;
    // Throws NoLocation when the service is off or the permission is refused (asking once when denied);
    // with `always`, asks the background hook for "requestAlways" when only allowed while in use.
    virtual QCoro::Task<void> ensureAllowed(bool always = false) = 0;
};

// Whether the driver is on duty on this device. Replaceable; the default answers false (the duty keeper
// replaces it when it starts).
extern std::function<bool()> locationOnDuty;
// The location source to use. Replaceable (tests give a scripted one); the default is the device's.
extern std::function<std::shared_ptr<LocationSource>()> makeLocationSource;
// The platform's background-location service: "start", "stop" or "requestAlways". Does nothing here.
extern std::function<QCoro::Task<void>(QString command)> backgroundHook;
// Tells the background hook "start" while on duty, else "stop".
QCoro::Task<void> announceDuty();

// How long a hand-over report waits for the driver's position.
inline constexpr std::chrono::milliseconds kDutyPositionLimit{8'000};
// The driver's position now for a hand-over report: {"lat", "lng", "accuracy" (may be null), "at" (ISO 8601,
// UTC)}. None off duty (the location is not touched), when the source answers none, fails or takes longer
// than `limit`; never fails.
QCoro::Task<std::optional<Json>> dutyPositionWithin(std::chrono::milliseconds limit);
// Points the hand-over reports' position seam at dutyPositionWithin(kDutyPositionLimit); called once at
// start-up.
void installDutyPosition();

} // namespace brenvik
