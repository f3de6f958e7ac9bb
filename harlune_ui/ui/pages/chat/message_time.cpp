/*
 * Turns a message's timestamp into the short text beside it. An invalid time gives an empty string
 * before anything else is asked, then a formatter in the labels takes over completely, and only
 * without one does the day of `now` decide between a bare clock and a clock with its date.
 */
#include "harlune_ui/ui/pages/chat/message_time.h"

#include <QTimeZone>

#include <array>

namespace harlune::ui {

QString messageTimeText(const QDateTime& time, const QDateTime& now, const ChatLabels& labels) {
    if (!time.isValid())
        return {};
    if (labels.messageTime)
        return labels.messageTime(time);
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Compared in the zone of `now`, so "today" means the viewer's day.
    const QDateTime local =
        now.timeSpec() == Qt::LocalTime ? time.toLocalTime() : time.toTimeZone(now.timeZone());
    const QString clock = QStringLiteral("%1:%2")
                              .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                              .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    if (local.date() == now.date())
        return clock;
    // A valid date has a month from 1 to 12, so the index below runs from 0 to 11 and at() does
    // not throw.
    const int month = local.date().month();
    // The year is left out: 14 March 2025 seen from 2026 reads "14 Mar 09:07".
    return QStringLiteral("%1 %2 %3")
        .arg(local.date().day())
        .arg(QLatin1String(months.at(static_cast<size_t>(month - 1))), clock);
}

} // namespace harlune::ui
