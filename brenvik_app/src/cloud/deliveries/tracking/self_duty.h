#pragma once

#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class Clock;
} // namespace platform

namespace brenvik {

class KeyValueStore;

// The device's own duty switch, kept in the plain preferences with an optional end time; at that time it
// switches itself off and clears what was stored.
class SelfDuty : public platform::Notifier {
    Q_OBJECT
public:
    struct Options {
        // None: driverPreferences().
        std::shared_ptr<KeyValueStore> store{};
        // Null: the system clock and timers of its own.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
    };

    static const QString kOnKey;
    static const QString kUntilKey;

    SelfDuty();
    explicit SelfDuty(Options options);
    ~SelfDuty() override;

    // The one switch of the process.
    static SelfDuty& shared();
    // Replaces the shared switch (tests: one over their own store and clock).
    static void useShared(std::unique_ptr<SelfDuty> duty);

    bool on() const { return _on; }
    const std::optional<QDateTime>& until() const { return _until; }

    // The first reading of the stored switch; every caller waits for that same reading.
    QCoro::Task<void> loaded();
    // Reads the stored switch; missing or bad values read as off.
    void load();
    void apply(bool on, std::optional<QDateTime> until);
    // The end time came: off, and the stored switch cleared (a store failure passes on after notifying).
    QCoro::Task<void> end();

private:
    std::shared_ptr<KeyValueStore> _store;
    const platform::Clock* _clock = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    bool _on = false;
    std::optional<QDateTime> _until{};
    platform::ClockTimers::Id _endTimer = 0;
    bool _loadStarted = false;
};

} // namespace brenvik
