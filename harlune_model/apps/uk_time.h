#pragma once

#include <cstdint>

// British Summer Time, for the UK local times the call engine and reports speak.
namespace harlune::UkTime {

// The last Sunday of a month at 01:00 UTC, in milliseconds since 1970.
std::int64_t lastSunday(int year, int month);
// Whether summer time is in force at a UTC instant (milliseconds since 1970): from 01:00 UTC on the last
// Sunday of March until 01:00 UTC on the last Sunday of October (from 1981 to 1995 the first Sunday on or
// after 23 October, from 1990 22 October, as the orders of those years set it).
bool isSummerTime(std::int64_t utcMs);
// The UK wall-clock time of a UTC instant, as milliseconds (UTC plus one hour in summer time).
std::int64_t toUkTime(std::int64_t utcMs);

} // namespace harlune::UkTime
