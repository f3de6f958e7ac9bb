#include "harlune_model/apps/uk_time.h"

#include <chrono>

namespace harlune::UkTime {

namespace {

using namespace std::chrono;

constexpr std::int64_t kHourMs = 3600 * 1000;

std::int64_t atOneAm(sys_days day) {
    return duration_cast<milliseconds>(day.time_since_epoch()).count() + kHourMs;
}

// The first Sunday on or after the day.
sys_days sundayFrom(sys_days day) {
    const weekday wd{day};
    return day + days((7 - wd.c_encoding()) % 7);
}

} // namespace

std::int64_t lastSunday(int year, int month) {
    const sys_days last{std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::last};
    const weekday wd{last};
    return atOneAm(last - days(wd.c_encoding()));
}

bool isSummerTime(std::int64_t utcMs) {
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(utcMs)));
    const int year = int(year_month_day{day}.year());
    if (utcMs < lastSunday(year, 3))
        return false;
    // From 1981 to 1995 summer time ended on the first Sunday on or after a fixed day of October.
    const std::int64_t end =
        year >= 1981 && year <= 1995
            ? atOneAm(sundayFrom(sys_days{std::chrono::year(year) / October / (year <= 1989 ? 23 : 22)}))
            : lastSunday(year, 10);
    return utcMs < end;
}

std::int64_t toUkTime(std::int64_t utcMs) {
    return isSummerTime(utcMs) ? utcMs + kHourMs : utcMs;
}

} // namespace harlune::UkTime
