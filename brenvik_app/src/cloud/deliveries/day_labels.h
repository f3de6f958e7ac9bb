#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace brenvik {

// Day labels of delivery times. Wordings are "en", "fa" and "faDigits"; `now` is the clock's time, given by
// tests.

// "Today" or "Yesterday" (their Persian words in Persian), else the date as "EEE d MMM" (Solar Hijri in
// Persian). The day count is the time from the date's local midnight to today's, in whole days cut towards
// zero, so a future date or one two or more days back gets the date.
QString dayLabel(const QDate& date, const QString& wording,
                 const QDateTime& now = QDateTime::currentDateTime());
// The day of a time in local time.
QString dayLabel(const QDateTime& time, const QString& wording,
                 const QDateTime& now = QDateTime::currentDateTime());
// An ISO date-time text as its day label, a space and its local "HH:mm"; any other text unchanged.
QString dayAndTimeText(const QString& text, const QString& wording,
                       const QDateTime& now = QDateTime::currentDateTime());

} // namespace brenvik
