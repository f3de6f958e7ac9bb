#pragma once

#include <QDate>
#include <QString>

namespace brenvik {

// The month labels of the cloud pages, for a month named by the cloud's year-month text ("2026-03") or by a
// date. English wording gives the month's name and year; Persian wording gives the span of Solar Hijri days
// that the Gregorian month covers, the year written once after its last day.
class BizPageWords {
public:
    // The label of a year-month text: Persian wording and a month 1 to 12 give monthRangeText of the
    // month's first day; otherwise englishMonthText.
    static QString monthText(const QString& wording, const QString& month);
    // The label of the month of a date: "March 2025"; in Persian wording the date as Solar Hijri day and
    // month, " – ", and the month's last day as day, month and year.
    static QString monthRangeText(const QString& wording, const QDate& date);
    // "March 2025" for "2025-03" or "2025-3"; a text that names no month 1 to 12 unchanged.
    static QString englishMonthText(const QString& month);
};

} // namespace brenvik
