#include "harlune_apps/orders/trading_day.h"

#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

constexpr int minutesPerDay = 24 * 60;

bool listsDay(const Json& row, int weekday) {
    const Json& days = platform::fields::member(row, "days");
    return days.is_array() && std::find(days.begin(), days.end(), Json(weekday)) != days.end();
}

// The opening minute a row gives, if it is a time of day. \z, not $: "11:00\n" is no time. A match
// outside the clock ("25:00") would push every moment of the date back a day, so it counts as no time.
std::optional<int> openingMinute(const Json& row) {
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})\\z"));
    const QString opens =
        platform::fields::trimmed(platform::fields::textForm(platform::fields::member(row, "opens")));
    const QRegularExpressionMatch m = clock.match(opens);
    if (!m.hasMatch())
        return std::nullopt;
    const int minute = m.captured(1).toInt() * 60 + m.captured(2).toInt();
    if (m.captured(2).toInt() > 59 || minute >= minutesPerDay)
        return std::nullopt;
    return minute;
}

} // namespace

TradingDay TradingDay::of(const AppSpec& spec, const Json& rowsByTable, const QDateTime& moment,
                          const std::optional<QString>& closedReason) {
    TradingDay day;
    day.hours = MarketCatalog::openingHours(spec, rowsByTable);
    if (closedReason)
        day.closed.insert(dateKey(UkTime::toUkTime(moment).date()));
    return day;
}

int TradingDay::opensAt(QDate date) const {
    if (closed.contains(dateKey(date)) || !hours.is_array())
        return 0;
    std::optional<int> earliest;
    for (const Json& row : hours) {
        if (!listsDay(row, date.dayOfWeek()))
            continue;
        if (const std::optional<int> minute = openingMinute(row))
            earliest = std::min(earliest.value_or(*minute), *minute);
    }
    return earliest.value_or(0);
}

QString TradingDay::dayKey(const QDateTime& moment) const {
    // The UK wall clock as a UTC-marked time: its date and time fields are read, no zone applies.
    const QDateTime uk = UkTime::toUkTime(moment);
    QDate date = uk.date();
    if (uk.time().hour() * 60 + uk.time().minute() < opensAt(date))
        date = date.addDays(-1);
    return dateKey(date);
}

QString dateKey(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

} // namespace harlune
