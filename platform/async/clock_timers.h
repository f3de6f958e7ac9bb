#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>

namespace platform {

class Clock;

// One-shot timers measured on a platform::Clock, so that tests move a ManualClock instead of waiting. A
// real timer wakes the set when the earliest one is due in real time; fireDue() runs the due ones.
class ClockTimers : public QObject {
    Q_OBJECT
public:
    using Id = quint64;

    explicit ClockTimers(const platform::Clock& clock, QObject* parent = nullptr);

    // Calls `fire` once, `after` from now on the clock. Ids are never reused.
    Id start(std::chrono::milliseconds after, std::function<void()> fire);
    void cancel(Id id);
    void cancelAll();
    bool isActive(Id id) const { return _entries.count(id) != 0; }
    qsizetype activeCount() const { return static_cast<qsizetype>(_entries.size()); }
    // How many timers are due exactly at that moment: a test that moves the clock can wait for the one
    // timer it knows the code arms, however many others run beside it.
    qsizetype dueAt(std::chrono::steady_clock::time_point when) const;

    // Runs every timer whose time has come, earliest first; one that a callback starts waits for its time.
    void fireDue();

private:
    struct Entry {
        std::chrono::steady_clock::time_point due{};
        std::function<void()> fire;
    };
    void arm();

    const platform::Clock& _clock;
    std::map<Id, Entry> _entries;
    Id _nextId = 1;
    QTimer _wake;
};

} // namespace platform
