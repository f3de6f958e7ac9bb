#pragma once

#include <QDateTime>
#include <QString>

namespace harlune::ui {

// The short local date and time of a stored time (ms since the epoch): "Today 14:05", "Yesterday 09:30",
// else "3/11 07:45" (day/month without leading zeros), also for times in the future. Empty for a time
// outside ±8,640,000,000,000,000 ms.
QString whenText(qint64 ms, const QDateTime& now);
QString whenText(qint64 ms);

} // namespace harlune::ui
