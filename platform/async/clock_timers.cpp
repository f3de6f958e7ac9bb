/*
 * Keeps pending callbacks in a map by id, with one single-shot QTimer aimed at the earliest due
 * time. Starting, cancelling and firing end in arm(), which works that aim out again from the map.
 * A firing pass takes each callback out of the map before running it, so callbacks may start and
 * cancel timers here.
 */
#include "platform/async/clock_timers.h"

#include "platform/async/clock.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace platform {

ClockTimers::ClockTimers(const platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , _clock(clock) {
    _wake.setSingleShot(true);
    connect(&_wake, &QTimer::timeout, this, &ClockTimers::fireDue);
}

ClockTimers::Id ClockTimers::start(std::chrono::milliseconds after, std::function<void()> fire) {
    const Id id = _nextId++;
    _entries.emplace(id, Entry{_clock.steadyNow() + after, std::move(fire)});
    arm();
    return id;
}

qsizetype ClockTimers::dueAt(std::chrono::steady_clock::time_point when) const {
    return std::count_if(_entries.begin(), _entries.end(),
                         [when](const auto& entry) { return entry.second.due == when; });
}

void ClockTimers::cancel(Id id) {
    _entries.erase(id);
    arm();
}

void ClockTimers::cancelAll() {
    _entries.clear();
    arm();
}

void ClockTimers::fireDue() {
    const auto now = _clock.steadyNow();
    std::vector<std::pair<std::chrono::steady_clock::time_point, Id>> due;
    for (const auto& [id, entry] : _entries) {
        if (entry.due <= now)
            due.emplace_back(entry.due, id);
    }
    // Equal due times are ordered by id, so timers due together fire in the order they were
    // started.
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        // An earlier callback may have cancelled this one.
        auto it = _entries.find(id);
        if (it == _entries.end())
            continue;
        std::function<void()> fire = std::move(it->second.fire);
        _entries.erase(it);
        fire();
    }
    arm();
}

void ClockTimers::arm() {
    if (_entries.empty()) {
        _wake.stop();
        return;
    }
    auto earliest = _entries.begin()->second.due;
    for (const auto& [id, entry] : _entries)
        earliest = std::min(earliest, entry.due);
    // The cast drops fractions: with 0.7 ms left the wait is 0, and a fireDue() that comes too
    // early finds nothing due and arms again. An overdue entry is raised to 0.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(earliest - _clock.steadyNow());
    _wake.start(std::chrono::milliseconds(std::clamp<qint64>(wait.count(), 0, INT_MAX)));
}

} // namespace platform

#include "moc_clock_timers.cpp"
