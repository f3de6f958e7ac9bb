#pragma once

#include <QDateTime>

#include <cstdint>

// British Summer Time, for the UK local times the call engine, the apps and reports speak.
namespace harlune::UkTime {

// The last Sunday of a month at 01:00 UTC, in milliseconds since 1970.
std::int64_t lastSunday(int year, int month);
// Whether summer time is in force at a UTC instant (milliseconds since 1970): from 01:00 UTC on the last
// Sunday of March until 01:00 UTC on the last Sunday of October of the instant's year.
bool isSummerTime(std::int64_t utcMs);
// The UK wall-clock time of a UTC instant, as milliseconds (UTC plus one hour in summer time).
std::int64_t toUkTime(std::int64_t utcMs);
// The same as a date-time marked as UTC whose year, month, day, weekday, hour and minute are the UK wall
// clock's: for reading those fields (trading days, opening hours, ticket times), never for comparing
// instants.
QDateTime toUkTime(const QDateTime& moment);

} // namespace harlune::UkTime
