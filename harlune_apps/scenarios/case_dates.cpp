#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace harlune {

namespace {

// Far enough for any case file; keeps a stray huge number from leaving the calendar.
constexpr qint64 caseDaysLimit = 100'000;

QString caseDayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A whole number under `key` of a case date, or none when the key is absent. A case file with anything
// else there is broken: the case must end with a sentence rather than run on a wrong day.
std::optional<qint64> caseDateNumber(const Json& date, const char* key) {
    const Json& value = platform::fields::member(date, key);
    if (value.is_null())
        return std::nullopt;
    std::optional<qint64> number;
    if (value.is_number_integer())
        number = platform::fields::truncatedInteger(value);
    else if (value.is_number_float()) {
        const double days = value.get<double>();
        if (std::isfinite(days) && std::trunc(days) == days && std::abs(days) <= double(caseDaysLimit))
            number = qint64(days);
    } else if (value.is_string())
        number = platform::fields::parseInteger(platform::fields::trimmed(platform::stringOf(value)));
    if (!number || *number < -caseDaysLimit || *number > caseDaysLimit)
        throw platform::UserError(
            QStringLiteral("A case date's \"%1\" must be a whole number of days.").arg(QLatin1String(key)));
    return number;
}

std::optional<int> caseWeekday(const Json& date) {
    const std::optional<qint64> weekday = caseDateNumber(date, "weekday");
    if (weekday && (*weekday < 1 || *weekday > 7))
        throw platform::UserError(
            QStringLiteral("A case date's \"weekday\" must be 1 (Monday) to 7 (Sunday)."));
    if (!weekday)
        return std::nullopt;
    return int(*weekday);
}

QString caseValueText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    return platform::dumpJsonQ(value);
}

} // namespace

// Calendar days rather than spans of 24 hours: a day of a clock change is 23 or 25 hours long, and
// midnight plus 24 hours would then land on the wrong date.
QString ScenarioRunner::resolveDate(const Json& date) const {
    if (!date.is_object())
        throw platform::UserError(QStringLiteral("A case date must be an object."));
    QDate day = QDateTime::fromMSecsSinceEpoch(engine.clock().nowMs()).date();
    if (const std::optional<qint64> offset = caseDateNumber(date, "offset"))
        day = day.addDays(*offset);
    if (const std::optional<int> weekday = caseWeekday(date)) {
        day = day.addDays(1);
        while (day.dayOfWeek() != *weekday)
            day = day.addDays(1);
    }
    if (const std::optional<qint64> plus = caseDateNumber(date, "plus"))
        day = day.addDays(*plus);
    QString text = caseDayText(day);
    if (const Json& time = platform::fields::member(date, "time"); !time.is_null())
        text += u' ' + caseValueText(time);
    return text;
}

Json ScenarioRunner::fillText(const Json& value, const People& people) const {
    if (value.is_object() && (value.contains("offset") || value.contains("weekday")))
        return platform::toStdString(resolveDate(value));
    if (value.is_string()) {
        const QString text = platform::stringOf(value);
        if (!text.startsWith(u'$'))
            return value;
        const auto found = people.constFind(text.mid(1));
        if (found != people.cend())
            return platform::toStdString(*found);
        const auto caller = people.constFind(QStringLiteral("CALLER"));
        if (caller != people.cend())
            return platform::toStdString(*caller);
        return nullptr;
    }
    if (value.is_array()) {
        Json filled = Json::array();
        for (const Json& element : value)
            filled.push_back(fillText(element, people));
        return filled;
    }
    return value;
}

QStringList ScenarioRunner::weekDates(const Json& value, const People& people) const {
    const QString first = caseValueText(fillText(value, people));
    if (!value.is_object())
        return {first};
    const std::optional<int> weekday = caseWeekday(value);
    if (!weekday)
        return {first};
    const QDate day = QDate::fromString(first.left(10), Qt::ISODate);
    QStringList days{first, caseDayText(day.addDays(7))};
    // On that very weekday a caller saying the day may mean today as well as a week on.
    if (QDateTime::fromMSecsSinceEpoch(engine.clock().nowMs()).date().dayOfWeek() == *weekday)
        days.append(caseDayText(day.addDays(-7)));
    return days;
}

} // namespace harlune
