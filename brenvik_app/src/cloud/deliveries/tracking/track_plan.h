#pragma once

#include <QString>

#include <chrono>

namespace brenvik {

// How closely the location is watched, best first.
enum class FixAccuracy { high, medium, low };

// "FixAccuracy." + the value's name.
QString fixAccuracyText(FixAccuracy accuracy);

// How to watch the location and how often to upload what was queued.
struct TrackPlan {
    FixAccuracy accuracy = FixAccuracy::low;
    std::chrono::milliseconds interval{0};
    // The distance filter, in metres.
    double distance = 0;
    std::chrono::milliseconds sendEvery{0};

    bool operator==(const TrackPlan&) const = default;
    // "TrackPlan(high, every 5s, 10.0m, send 15s)".
    QString toString() const;
};

} // namespace brenvik
