#pragma once

#include "brenvik_app/src/cloud/deliveries/driver_control.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "brenvik_app/src/cloud/deliveries/tracking/position_queue.h"
#include "brenvik_app/src/cloud/deliveries/tracking/track_plan.h"
#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class Wakeup;
} // namespace platform

namespace brenvik {

class KeyValueStore;

// The plain preferences the driver side keeps its switches, queue and history in. Replaceable (tests give a
// store in a folder of their own); the default is the application's shared store.
extern std::function<std::shared_ptr<KeyValueStore>()> driverPreferences;

// What the driver is doing for a business: off duty, on duty without deliveries, or on a job.
enum class TrackMode { off, idle, job };

// Whether the driver is moving, judged from the speeds of the fixes.
struct MotionState {
    bool moving = true;
    std::optional<QDateTime> stillSince{};

    // Whether `moving` changed: still after 60 s below 1 m/s, moving again at 2 m/s or more; speeds in
    // between keep the still period running.
    bool update(std::optional<double> speed, const QDateTime& at);
};

// The watch plans: without jobs, on a job while moving, on a job while standing still.
inline constexpr TrackPlan kIdleTrackPlan{FixAccuracy::low, std::chrono::seconds(60), 100,
                                          std::chrono::seconds(60)};
inline constexpr TrackPlan kJobMovingTrackPlan{FixAccuracy::high, std::chrono::seconds(5), 10,
                                               std::chrono::seconds(15)};
inline constexpr TrackPlan kJobStillTrackPlan{FixAccuracy::medium, std::chrono::seconds(20), 25,
                                              std::chrono::seconds(30)};

// None off duty (no location stream, no uploads).
std::optional<TrackPlan> trackPlanFor(bool onDuty, TrackMode mode, bool moving);

// The driver's position tracking for one business: follows the duty the cloud keeps, watches the location as
// closely as the work needs, queues every fix and uploads the queue in batches. Made and driven by the duty
// keeper; one per tenant in a process-wide map.
class DriverTracking : public platform::Notifier {
    Q_OBJECT
public:
    struct Options {
        // Null: the system clock and a process-wide set of timers over it.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
        // None: driverPreferences().
        std::shared_ptr<KeyValueStore> store{};
    };
    using ControlFactory = std::function<std::unique_ptr<DriverControl>()>;

    static constexpr std::size_t kBatchSize = 100;
    static constexpr std::chrono::hours kOldestSent{6};
    static constexpr int kOffAttempts = 3;

    // What the trackings made by of() use; tests set a manual clock here.
    static Options& defaultOptions();

    DriverTracking(std::unique_ptr<DriverControl> control, Options options = defaultOptions());
    ~DriverTracking() override;

    // The tenant's tracking, made with the factory's control when there is none yet.
    static DriverTracking& of(const QString& tenant, const ControlFactory& factory);
    // Every tracking by tenant; they live until forget() or stopAll().
    static const std::map<QString, DriverTracking*>& _all();
    // Halts every tracking and empties the map.
    static void stopAll();
    // Drops the tenant's tracking, halted, with its stored queue.
    static void forget(const QString& tenant);

    bool onDuty() const { return _onDuty; }
    const std::optional<QDateTime>& until() const { return _until; }
    TrackMode mode() const { return _mode; }
    const std::optional<QString>& message() const { return _message; }
    const MotionState& motion() const { return _motion; }
    const std::optional<TrackPlan>& plan() const { return _plan; }
    bool watching() const { return _watch != nullptr; }
    bool sending() const { return _sending; }
    bool offOwed() const { return _offOwed; }
    const PositionQueue& queue() const { return _queue; }
    DriverControl& control() const { return *_control; }

    // Reads the duty the cloud keeps (after an owed off-duty report) and applies it; never fails.
    QCoro::Task<void> sync();
    void apply(DutyState state);
    QCoro::Task<void> start();
    // Off: no stream, no timers, and the unsent fixes are dropped (positions off duty are not sent).
    QCoro::Task<void> stop();
    QCoro::Task<void> halt();
    void dispose();
    // The end time came: off on this phone, then the cloud is told.
    QCoro::Task<void> goOffDuty();
    // Up to three tries of telling the cloud the driver is off duty; false (and owed) when all failed.
    QCoro::Task<bool> tellOff();
    // Uploads the queue in batches while on duty.
    QCoro::Task<void> flush();
    // Chains one plan step; steps run one after another.
    QCoro::Task<void> replan();
    void _take(PositionFix fix);

signals:
    // The fixes taken and the errors of the location stream, for any listener.
    void fixTaken(brenvik::PositionFix fix);
    void fixFailed(std::exception_ptr error);

private:
    QCoro::Task<void> planStep();
    void streamFailed(std::exception_ptr error);
    void armSendTimer(std::chrono::milliseconds every);
    void cancelSendTimer();
    void cancelEndTimer();
    QDateTime now() const;
    QCoro::Task<void> wait(std::chrono::milliseconds time);

    std::unique_ptr<DriverControl> _control;
    const platform::Clock* _clock = nullptr;
    platform::ClockTimers* _timers = nullptr;
    std::shared_ptr<LocationSource> _source;
    PositionQueue _queue;
    bool _onDuty = false;
    std::optional<QDateTime> _until{};
    TrackMode _mode = TrackMode::off;
    std::optional<QString> _message{};
    MotionState _motion{};
    std::optional<TrackPlan> _plan{};
    std::unique_ptr<LocationWatch> _watch{};
    platform::ClockTimers::Id _sendTimer = 0;
    platform::ClockTimers::Id _endTimer = 0;
    bool _sending = false;
    bool _queueLoaded = false;
    bool _offOwed = false;
    // The plan chain: a step runs while busy; later ones wait their turn in order.
    bool _planBusy = false;
    std::deque<std::shared_ptr<platform::Wakeup>> _planWaiting{};
};

} // namespace brenvik
