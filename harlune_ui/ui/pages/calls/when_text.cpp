#include "harlune_ui/ui/pages/calls/when_text.h"

namespace harlune::ui {

namespace {

constexpr qint64 furthest = 8'640'000'000'000'000;

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString whenText(qint64 ms, const QDateTime& now) {
    if (ms < -furthest || ms > furthest)
        return {};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const QDate day = at.date();
    // Calendar days rather than a division of the time between midnights: a day that is 23 or 25 hours
    // long (a clock change) still counts as one.
    const qint64 days = day.daysTo(now.toLocalTime().date());
    const QString time = twoDigits(at.time().hour()) + QLatin1Char(':') + twoDigits(at.time().minute());
    if (days == 0)
        return QStringLiteral("Today ") + time;
    if (days == 1)
        return QStringLiteral("Yesterday ") + time;
    return QStringLiteral("%1/%2 ").arg(day.day()).arg(day.month()) + time;
}

QString whenText(qint64 ms) {
    return whenText(ms, QDateTime::currentDateTime());
}

} // namespace harlune::ui
