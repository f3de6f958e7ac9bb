#pragma once

#include <QDateTime>

#include <string_view>

namespace harlune {

// The local calendar days a report's range covers, from the start of its first day to the start of the
// day after its last. Days are counted on the calendar, so a range across a clock change still starts
// and ends at local midnight.
struct ReportWindow {
    QDateTime start;
    QDateTime end;

    // The window of a range ("today", "yesterday", "7d", "30d", "90d", "month", "all") at a local time;
    // an unknown range reads as "7d".
    static ReportWindow of(std::string_view range, const QDateTime& now);

    qint64 startMs() const { return start.toMSecsSinceEpoch(); }
    qint64 endMs() const { return end.toMSecsSinceEpoch(); }
    bool contains(const QDateTime& time) const { return time >= start && time < end; }
};

} // namespace harlune
