/*
 * Keeps the map of held rooms within a limit. take() first drops slots that are too old, then lets
 * a room that still holds one through, and asks the caller's callback about the rest only when the
 * limit is reached. Times are milliseconds from the clock given at construction. Nothing here
 * locks, so calls on one object must not overlap between threads.
 */
#include "harlune_engine/call_slots/call_slots.h"

#include "platform/async/clock.h"

#include <algorithm>
#include <cmath>

namespace harlune {

namespace {

constexpr double kUnknownMemoryGb = 8;
constexpr int kMostByDefault = 16;

} // namespace

CallSlots::CallSlots(const platform::Clock* clock)
    : _clock(clock ? *clock : platform::systemClock()) {}

int CallSlots::defaultMaxCalls(std::optional<double> memoryGb) {
    const double memory = memoryGb.value_or(kUnknownMemoryGb);
    // 20 GiB gives 3 calls and 4 GiB gives -1; a NaN fails the next test too, so both end at 1.
    const double calls = std::floor((memory - 8) / 4);
    // Compared as doubles first: a huge or odd memory figure must not overflow the integer.
    if (!(calls >= 1))
        return 1;
    if (calls >= kMostByDefault)
        return kMostByDefault;
    return static_cast<int>(calls);
}

int CallSlots::maxCallsFrom(const std::optional<QString>& setting, int defaultMax) {
    if (!setting)
        return defaultMax;
    bool ok = false;
    const int value = setting->trimmed().toInt(&ok, 10);
    return ok ? value : defaultMax;
}

bool CallSlots::take(const QString& room, int max, const GoneFn& gone) {
    const qint64 now = _clock.nowMs();
    // This can drop the asking room's own slot, which then has to find a free place again.
    std::erase_if(_slots, [now](const auto& slot) { return now - slot.second > maxHoldMs; });
    if (holds(room))
        return true;
    if (length() >= max && gone)
        std::erase_if(_slots, [&gone](const auto& slot) { return gone(slot.first, slot.second); });
    if (length() >= max)
        return false;
    _slots.emplace(room, now);
    return true;
}

bool CallSlots::release(const QString& room) {
    return _slots.erase(room) != 0;
}

std::optional<qint64> CallSlots::takenAt(const QString& room) const {
    const auto it = _slots.find(room);
    if (it == _slots.end())
        return std::nullopt;
    return it->second;
}

} // namespace harlune
