/*
 * Finds the two yearly clock changes by calendar arithmetic and tests an instant against them, so
 * no time zone database is needed.
 */
#include "harlune_model/apps/uk_time.h"

#include <chrono>

namespace harlune::UkTime {

namespace {

using namespace std::chrono;

constexpr std::int64_t kHourMs = 3600 * 1000;

} // namespace

std::int64_t lastSunday(int year, int month) {
    const sys_days last{std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::last};
    const weekday wd{last};
    // c_encoding counts Sunday as 0, so it is the number of days to step back: 31 March 2025 is a
    // Monday (1), giving 30 March.
    return duration_cast<milliseconds>((last - days(wd.c_encoding())).time_since_epoch()).count() + kHourMs;
}

bool isSummerTime(std::int64_t utcMs) {
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(utcMs)));
    const int year = int(year_month_day{day}.year());
    return utcMs >= lastSunday(year, 3) && utcMs < lastSunday(year, 10);
}

std::int64_t toUkTime(std::int64_t utcMs) {
    return isSummerTime(utcMs) ? utcMs + kHourMs : utcMs;
}

QDateTime toUkTime(const QDateTime& moment) {
    return QDateTime::fromMSecsSinceEpoch(toUkTime(std::int64_t(moment.toMSecsSinceEpoch())), Qt::UTC);
}

} // namespace harlune::UkTime
