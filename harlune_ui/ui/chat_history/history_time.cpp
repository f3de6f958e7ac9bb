/*
 * Places a chat's time in a date group and writes the short text shown for it. The functions
 * ending in "Of" expect times already in the local zone; the others check the time, convert it
 * through HistoryClock and hand over to them. HistoryClock supplies both the current moment and
 * the zone, so the two sides of a comparison share one calendar.
 */
#include "harlune_ui/ui/chat_history/history_time.h"

#include "platform/async/clock.h"

#include <array>

namespace harlune::ui {

QDateTime HistoryClock::now() const {
    const qint64 ms = (clock ? *clock : platform::systemClock()).nowMs();
    return local(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
}

QDateTime HistoryClock::local(const QDateTime& time) const {
    return zone ? time.toTimeZone(*zone) : time.toLocalTime();
}

HistoryGroup historyGroup(const std::optional<QDateTime>& time, const HistoryClock& clock) {
    if (!time || !time->isValid())
        return HistoryGroup::older;
    return historyGroupOf(clock.local(*time), clock.now());
}

HistoryGroup historyGroupOf(const QDateTime& local, const QDateTime& now) {
    if (!local.isValid())
        return HistoryGroup::older;
    // Calendar days between the two local dates: a day that a clock change shortens still counts as one.
    const qint64 days = local.date().daysTo(now.date());
    // A later date gives a negative count and lands here too.
    if (days < 1)
        return HistoryGroup::today;
    if (days == 1)
        return HistoryGroup::yesterday;
    // Two to seven days: on 15 April, 8 April still belongs here and 7 April is older.
    if (days <= 7)
        return HistoryGroup::previous7Days;
    return HistoryGroup::older;
}

QString groupText(HistoryGroup group, const ChatHistoryLabels& labels) {
    switch (group) {
    case HistoryGroup::today:
        return labels.today;
    case HistoryGroup::yesterday:
        return labels.yesterday;
    case HistoryGroup::previous7Days:
        return labels.previous7Days;
    case HistoryGroup::older:
        // Leaving the switch gives a value outside the enum the same text as older.
        break;
    }
    return labels.older;
}

QString historyBucket(const std::optional<QDateTime>& time, const ChatHistoryLabels& labels,
                      const HistoryClock& clock) {
    return groupText(historyGroup(time, clock), labels);
}

QString historyTimeText(const std::optional<QDateTime>& time, const ChatHistoryLabels& labels,
                        const HistoryClock& clock) {
    if (!time || !time->isValid())
        return {};
    return historyTimeTextOf(clock.local(*time), clock.now(), labels);
}

QString historyTimeTextOf(const QDateTime& local, const QDateTime& now, const ChatHistoryLabels& labels) {
    if (!local.isValid())
        return {};
    // The formatter replaces the whole choice below, same-day times included, and is only given a
    // valid time.
    if (labels.historyTime)
        return labels.historyTime(local, now);
    const QDate day = local.date();
    if (day == now.date()) {
        const QTime at = local.time();
        return QStringLiteral("%1:%2")
            .arg(at.hour(), 2, 10, QLatin1Char('0'))
            .arg(at.minute(), 2, 10, QLatin1Char('0'));
    }
    // English names whatever the system's locale.
    static const std::array<const char*, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Qt counts weekdays and months from 1 and the arrays from 0: Monday 14 April takes indexes 0
    // and 3 and gives "Mon 14 Apr".
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(weekdays.at(std::size_t(day.dayOfWeek() - 1))))
                       .arg(day.day())
                       .arg(QLatin1String(months.at(std::size_t(day.month() - 1))));
    // Calendar years are compared, not distance: on 2 January 2025 a chat from three days before
    // reads "Mon 30 Dec 2024".
    if (day.year() != now.date().year())
        text += u' ' + QString::number(day.year());
    return text;
}

} // namespace harlune::ui
