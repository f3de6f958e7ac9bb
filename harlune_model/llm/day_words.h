#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace harlune {

// "YYYY-MM-DD" of a written or spoken day: an ISO date (anything after it ignored), a day-first date with
// slashes or dots, "today", "tomorrow" or a weekday name (the next such day after today, 1 to 7 days
// ahead, optionally after "this", "next" or "on"). None for anything else.
[[nodiscard]] std::optional<QString> parseDay(const QString& text, const QDate& today);

// "HH:MM" on the 24-hour clock of "7pm", "7.30 p.m.", "19:30:45", "noon" and the like; none otherwise.
std::optional<QString> clockTime(const QString& text);

// The English weekday name, a blank and the text, when its first ten characters read as a date; otherwise
// the text unchanged ("2025-06-07" gives "Saturday 2025-06-07").
QString spokenDate(const QString& dayText);

// "Monday" to "Sunday" for Qt's day of the week (1 to 7).
QString weekdayName(int dayOfWeek);
// "January" to "December" for a month number (1 to 12).
QString monthName(int month);

} // namespace harlune
