#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

// How many calls the engine answers at once: each call in progress holds one slot, keyed by its media room,
// from the voice agent's slot request until the call ends. Slots free themselves after 3 hours, and, once
// every slot is held, those whose call is gone make room for a new one.
class CallSlots {
public:
    // The most calls at once that the set-up offers.
    static constexpr int maxLines = 10;
    // A slot older than this is dropped at the next take, whatever its call does.
    static constexpr qint64 maxHoldMs = 3 * 60 * 60 * 1000;

    // Tells whether the call of a room that took its slot at `takenAtMs` is gone.
    using GoneFn = std::function<bool(const QString& room, qint64 takenAtMs)>;

    // The system clock when null.
    explicit CallSlots(const platform::Clock* clock = nullptr);

    // Calls at once by default for a computer with this much memory in GiB: floor((M - 8) / 4) within
    // 1..16, as for 8 GiB when the memory is unknown.
    static int defaultMaxCalls(std::optional<double> memoryGb);
    // "calls.max" as stored: a decimal integer, else the default.
    static int maxCallsFrom(const std::optional<QString>& setting, int defaultMax);

    // Gives the room a slot when it holds none and fewer than `max` are held, after dropping slots older
    // than 3 hours and, when full, those `gone` names. A room that holds a slot keeps it and its first time
    // whatever `max` is. False when the call is turned away.
    bool take(const QString& room, int max, const GoneFn& gone);
    // True when the room held a slot.
    bool release(const QString& room);
    bool holds(const QString& room) const { return _slots.count(room) != 0; }
    // When the room took its slot; none when it holds none.
    std::optional<qint64> takenAt(const QString& room) const;
    int length() const { return static_cast<int>(_slots.size()); }

private:
    const platform::Clock& _clock;
    // Room to the time it took its slot, ms since 1970.
    std::map<QString, qint64> _slots;
};

} // namespace harlune
