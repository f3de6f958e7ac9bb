#pragma once

#include <QDateTime>

#include <cstdint>

namespace harlune::testing {

// A moment in UTC as milliseconds since the epoch, as the apps' records keep times.
inline std::int64_t utc(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace harlune::testing
