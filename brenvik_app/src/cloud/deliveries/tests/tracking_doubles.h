#pragma once

// What the tracking and duty tests share: a location source and a driver control the test scripts, a
// preferences file in a folder of the test's own, and a manual clock with its timers, put in place of the
// process-wide defaults for the length of a test.

#include "brenvik_app/src/cloud/deliveries/driver_control.h"
#include "brenvik_app/src/cloud/deliveries/tracking/driver_tracking.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "brenvik_app/src/cloud/deliveries/tracking/position_queue.h"
#include "brenvik_app/src/key_value_store.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik::tracking_testing {

using namespace std::chrono_literals;

class ScriptedTrackingSource;

// A watch whose fixes and errors the test sends.
class ScriptedTrackingWatch : public LocationWatch {
public:
    ScriptedTrackingWatch(ScriptedTrackingSource& source, TrackPlan watchedPlan)
        : owner(source)
        , plan(watchedPlan) {}
    QCoro::Task<void> cancel() override;

    ScriptedTrackingSource& owner;
    TrackPlan plan{};
    bool cancelled = false;
};

class ScriptedTrackingSource : public LocationSource {
public:
    std::unique_ptr<LocationWatch> watch(TrackPlan plan) override {
        if (watchRefusal)
            throw NoLocation(*watchRefusal);
        auto made = std::make_unique<ScriptedTrackingWatch>(*this, plan);
        watched.push_back(plan);
        openWatch = made.get();
        return made;
    }
    QCoro::Task<std::optional<PositionFix>> current() override { co_return std::nullopt; }
    QCoro::Task<void> ensureAllowed(bool always) override {
        ++permissionChecks;
        askedAlways = askedAlways || always;
        if (refusal)
            throw NoLocation(*refusal);
        co_return;
    }

    // Sends a fix on the watch now open; false without one.
    bool send(const PositionFix& fix) {
        if (!openWatch || openWatch->cancelled)
            return false;
        emit openWatch->fix(fix);
        return true;
    }
    bool fail(std::exception_ptr error) {
        if (!openWatch || openWatch->cancelled)
            return false;
        emit openWatch->failed(std::move(error));
        return true;
    }
    bool open() const { return openWatch && !openWatch->cancelled; }

    std::vector<TrackPlan> watched{};
    QPointer<ScriptedTrackingWatch> openWatch{};
    int cancels = 0;
    int permissionChecks = 0;
    bool askedAlways = false;
    std::optional<QString> refusal{};
    std::optional<QString> watchRefusal{};
    // While set, cancelling waits until released.
    std::shared_ptr<platform::Wakeup> cancelHold{};
};

inline QCoro::Task<void> ScriptedTrackingWatch::cancel() {
    cancelled = true;
    ++owner.cancels;
    if (std::shared_ptr<platform::Wakeup> hold = owner.cancelHold)
        co_await hold->wait();
}

// The cloud side of the tests: what each call answers, and the calls made, in order.
struct TrackingControlScript {
    QStringList calls{};
    DutyState duty{};
    std::optional<QString> dutyFailure{};
    // setDuty fails this many more times.
    int setDutyFailures = 0;
    std::vector<std::vector<PositionFix>> batches{};
    // One per upload, oldest first; with none left an upload answers "idle".
    std::deque<std::function<QString()>> uploads{};
    // Every upload fails (after the scripted ones).
    bool uploadsFail = false;
    // What the other uploads answer.
    QString mode = QStringLiteral("idle");
    // While set, an upload waits until released; the uploads waiting now.
    std::shared_ptr<platform::Wakeup> uploadHold{};
    int uploadsInFlight = 0;
    int mostInFlight = 0;
};

class ScriptedTrackingControl : public DriverControl {
public:
    explicit ScriptedTrackingControl(std::shared_ptr<TrackingControlScript> script)
        : _script(std::move(script)) {}

    QCoro::Task<LiveBoard> live(qint64) override {
        throw std::logic_error("the tracking never reads the live board");
        co_return LiveBoard{};
    }
    QCoro::Task<DutyState> duty() override {
        _script->calls.append(QStringLiteral("duty"));
        if (_script->dutyFailure)
            throw platform::UserError(*_script->dutyFailure);
        DutyState answer = _script->duty;
        co_return answer;
    }
    QCoro::Task<DutyState> setDuty(bool on) override {
        _script->calls.append(on ? QStringLiteral("setDuty(on)") : QStringLiteral("setDuty(off)"));
        if (_script->setDutyFailures > 0) {
            --_script->setDutyFailures;
            throw platform::UserError(QStringLiteral("The service could not be reached."));
        }
        co_return DutyState{on, std::nullopt, 0};
    }
    QCoro::Task<QString> sendPositions(std::vector<PositionFix> fixes) override {
        _script->calls.append(QStringLiteral("send %1").arg(fixes.size()));
        _script->batches.push_back(fixes);
        if (std::shared_ptr<platform::Wakeup> hold = _script->uploadHold) {
            _script->mostInFlight = std::max(_script->mostInFlight, ++_script->uploadsInFlight);
            co_await hold->wait();
            --_script->uploadsInFlight;
        }
        if (!_script->uploads.empty()) {
            std::function<QString()> answer = std::move(_script->uploads.front());
            _script->uploads.pop_front();
            co_return answer();
        }
        if (_script->uploadsFail)
            throw platform::UserError(QStringLiteral("The service could not be reached."));
        // A copy: co_return would move out of the script.
        QString answer = _script->mode;
        co_return answer;
    }

private:
    std::shared_ptr<TrackingControlScript> _script;
};

inline QStringList& trackingBackgroundLog() {
    static QStringList log;
    return log;
}

inline QCoro::Task<void> recordTrackingBackground(QString command) {
    trackingBackgroundLog().append(std::move(command));
    co_return;
}

// A manual clock and timers, a preferences file of the test's own and the scripted source, put in place of
// the process-wide defaults; every tracking left in the map is stopped at the end.
class TrackingSetting {
public:
    TrackingSetting() {
        _savedSource = makeLocationSource;
        _savedPreferences = driverPreferences;
        _savedOnDuty = locationOnDuty;
        _savedBackground = backgroundHook;
        _savedOptions = DriverTracking::defaultOptions();
        auto scripted = source;
        makeLocationSource = [scripted] { return scripted; };
        auto shared = store;
        driverPreferences = [shared] { return shared; };
        backgroundHook = recordTrackingBackground;
        trackingBackgroundLog().clear();
        DriverTracking::defaultOptions() = DriverTracking::Options{&clock, &timers, store};
    }
    ~TrackingSetting() {
        DriverTracking::stopAll();
        settle();
        makeLocationSource = _savedSource;
        driverPreferences = _savedPreferences;
        locationOnDuty = _savedOnDuty;
        backgroundHook = _savedBackground;
        DriverTracking::defaultOptions() = _savedOptions;
    }

    std::unique_ptr<DriverTracking> makeTracking() {
        return std::make_unique<DriverTracking>(std::make_unique<ScriptedTrackingControl>(script),
                                                DriverTracking::Options{&clock, &timers, store});
    }
    DriverTracking::ControlFactory controlFactory() {
        auto shared = script;
        return [shared] { return std::make_unique<ScriptedTrackingControl>(shared); };
    }

    // Lets the queued resumptions (plan steps waiting their turn, waits that came due) run.
    static void settle() {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
        settle();
    }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::UTC); }
    PositionFix fixAt(double lat, std::optional<double> speed = std::nullopt, qint64 agoMs = 0) const {
        PositionFix fix;
        fix.lat = lat;
        fix.lng = -0.12;
        fix.at = now().addMSecs(-agoMs);
        fix.accuracy = 8;
        fix.speed = speed;
        return fix;
    }
    static DutyState onDuty(qint64 jobs = 0, std::optional<QDateTime> until = std::nullopt) {
        return DutyState{true, std::move(until), jobs};
    }
    // The queue as stored in the file: a new store on the same file, as after a restart.
    std::vector<PositionFix> storedQueue() const {
        PositionQueue stored(KeyValueStore::open(store->path()), QStringLiteral("brenvik.driver.queue"));
        stored.load();
        return stored.fixes();
    }

    QTemporaryDir folder;
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(folder.filePath(QStringLiteral("prefs.json")));
    platform::ManualClock clock{QDateTime(QDate(2026, 11, 2), QTime(9, 30), Qt::UTC).toMSecsSinceEpoch()};
    platform::ClockTimers timers{clock};
    std::shared_ptr<ScriptedTrackingSource> source = std::make_shared<ScriptedTrackingSource>();
    std::shared_ptr<TrackingControlScript> script = std::make_shared<TrackingControlScript>();

private:
    std::function<std::shared_ptr<LocationSource>()> _savedSource;
    std::function<std::shared_ptr<KeyValueStore>()> _savedPreferences;
    std::function<bool()> _savedOnDuty;
    std::function<QCoro::Task<void>(QString)> _savedBackground;
    DriverTracking::Options _savedOptions;
};

class TrackingTest : public ::testing::Test, public TrackingSetting {};

} // namespace brenvik::tracking_testing
