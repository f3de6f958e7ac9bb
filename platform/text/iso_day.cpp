/*
 * Formats a date as text, with the minus sign written apart so that the year keeps four digits:
 * -44 starts "-0044".
 */
#include "platform/text/iso_day.h"

#include <cstdlib>

namespace platform {

QString isoDay(const QDate& date) {
    const int year = date.year();
    QString text = year < 0 ? QStringLiteral("-") : QString();
    text += QStringLiteral("%1-%2-%3")
                .arg(std::abs(year), 4, 10, QLatin1Char('0'))
                .arg(date.month(), 2, 10, QLatin1Char('0'))
                .arg(date.day(), 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace platform
