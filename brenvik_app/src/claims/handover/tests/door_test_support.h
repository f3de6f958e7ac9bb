#pragma once

// What the door hand-over tests share: a location source the test scripts, the doorstep retries over a
// manual clock put in place of the application's, and the log lines written while a capture lives.

#include "brenvik_app/src/claims/handover/doorstep_retries.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brenvik::door_testing {

// The permission check and the one-off position as the test sets them; with `hang`, the position never
// comes until released.
class ScriptedDoorLocation : public LocationSource {
public:
    std::unique_ptr<LocationWatch> watch(TrackPlan) override {
        throw std::logic_error("the door steps never watch the location");
    }
    QCoro::Task<std::optional<PositionFix>> current() override {
        ++currentAsked;
        if (hang) {
            const std::shared_ptr<platform::Wakeup> waiting = released;
            co_await waiting->wait();
        }
        co_return fix;
    }
    QCoro::Task<void> ensureAllowed(bool) override {
        ++allowedAsked;
        if (refusal)
            throw NoLocation(*refusal);
        if (breaks)
            throw std::runtime_error("the location service crashed");
        co_return;
    }

    std::optional<PositionFix> fix{};
    std::optional<QString> refusal{};
    bool breaks = false;
    bool hang = false;
    std::shared_ptr<platform::Wakeup> released = std::make_shared<platform::Wakeup>();
    int currentAsked = 0;
    int allowedAsked = 0;
};

inline PositionFix doorFix(std::optional<double> accuracy) {
    PositionFix fix;
    fix.lat = 53.9591;
    fix.lng = -1.0815;
    fix.accuracy = accuracy;
    fix.at = QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
    return fix;
}

// The location hooks, the hand-over position and the doorstep retries as they were, put back at the end;
// meanwhile the retries are this one, over a manual clock.
class DoorHooksKept {
public:
    DoorHooksKept()
        : _onDuty(locationOnDuty)
        , _make(makeLocationSource)
        , _position(dutyPosition)
        , _retries(DoorstepRetries::current) {
        DoorstepRetries* mine = &retries;
        DoorstepRetries::current = [mine]() -> DoorstepRetries& { return *mine; };
        const std::shared_ptr<ScriptedDoorLocation> source = location;
        makeLocationSource = [source]() -> std::shared_ptr<LocationSource> { return source; };
    }
    ~DoorHooksKept() {
        location->released->wake();
        locationOnDuty = _onDuty;
        makeLocationSource = _make;
        dutyPosition = _position;
        DoorstepRetries::current = _retries;
    }
    DoorHooksKept(const DoorHooksKept&) = delete;
    DoorHooksKept& operator=(const DoorHooksKept&) = delete;

    // Moves the clock on and runs the retries that came due.
    void pass(std::chrono::milliseconds by) {
        retryClock.advance(by);
        retryTimers.fireDue();
    }

    platform::ManualClock retryClock;
    platform::ClockTimers retryTimers{retryClock};
    DoorstepRetries retries{retryTimers, nullptr, std::chrono::milliseconds(300)};
    std::shared_ptr<ScriptedDoorLocation> location = std::make_shared<ScriptedDoorLocation>();

private:
    std::function<bool()> _onDuty;
    std::function<std::shared_ptr<LocationSource>()> _make;
    DutyPositionSource _position;
    std::function<DoorstepRetries&()> _retries;
};

// Every message logged while it lives.
class DoorLogCapture {
public:
    DoorLogCapture() {
        lines().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines().push_back(text); });
    }
    ~DoorLogCapture() { qInstallMessageHandler(_previous); }
    DoorLogCapture(const DoorLogCapture&) = delete;
    DoorLogCapture& operator=(const DoorLogCapture&) = delete;

    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }
    bool saw(const QString& part) const {
        return std::any_of(lines().begin(), lines().end(),
                           [&part](const QString& line) { return line.contains(part); });
    }

private:
    QtMessageHandler _previous = nullptr;
};

} // namespace brenvik::door_testing
