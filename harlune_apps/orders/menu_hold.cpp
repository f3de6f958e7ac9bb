/*
 * Reads, stores and words the hold that keeps a dish off sale for a while or until further notice.
 * fromJson() checks the stored form, isActive() compares it with the caller's time, and
 * activeFor() joins the two for a row's "_hold"; describe() then gives the text for guests. A
 * stored hold that does not read counts as no hold. The current time is always passed in, so
 * answers for the same moment agree.
 */
#include "harlune_apps/orders/menu_hold.h"

#include "harlune_model/apps/uk_time.h"
#include "platform/json/json_fields.h"

#include <utility>

namespace harlune {

namespace {

// An ISO 8601 date-time text as an instant in UTC; none for anything else (numbers, blanks, nonsense).
std::optional<QDateTime> instantOf(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(platform::stringOf(value).trimmed(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toUTC();
}

// Exact, case-sensitive words. Anything else makes fromJson() drop the whole hold.
std::optional<MenuHold::Kind> kindOf(const Json& value) {
    const QString text = platform::stringOf(value);
    if (text == QLatin1String("today"))
        return MenuHold::Kind::today;
    if (text == QLatin1String("until"))
        return MenuHold::Kind::until;
    if (text == QLatin1String("off"))
        return MenuHold::Kind::off;
    return std::nullopt;
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

MenuHold::MenuHold(Kind kind, std::optional<QDateTime> until, std::optional<QString> by,
                   std::optional<QDateTime> at, bool category)
    : _kind(kind)
    , _until(kind == Kind::off ? std::nullopt : std::move(until))
    , _by(std::move(by))
    , _at(std::move(at))
    , _category(category) {}

std::optional<MenuHold> MenuHold::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    const std::optional<Kind> kind = kindOf(platform::fields::member(value, "kind"));
    if (!kind)
        return std::nullopt;
    std::optional<QDateTime> until = instantOf(platform::fields::member(value, "until"));
    // Only "off" may lack an end. A "today" or "until" hold without a readable one is refused, as
    // nothing would tell when it stops.
    if (*kind != Kind::off && !until)
        return std::nullopt;
    const Json& by = platform::fields::member(value, "by");
    // Who and when are optional and do not spoil the hold when unreadable. The category mark
    // counts only as a JSON true, not as 1 or "true".
    return MenuHold(*kind, std::move(until),
                    by.is_string() ? std::optional(platform::stringOf(by)) : std::nullopt,
                    instantOf(platform::fields::member(value, "at")),
                    platform::fields::member(value, "category") == Json(true));
}

std::optional<MenuHold> MenuHold::activeFor(const Json& data, const QDateTime& now) {
    std::optional<MenuHold> hold = fromJson(platform::fields::member(data, "_hold"));
    if (hold && hold->isActive(now))
        return hold;
    return std::nullopt;
}

Json MenuHold::toJson() const {
    // Indexed by the enum's value, so the order must follow that of Kind, and the words must be
    // those kindOf() reads.
    static const char* const kinds[] = {"today", "until", "off"};
    const auto isoOf = [](const std::optional<QDateTime>& moment) {
        return moment ? Json(platform::toStdString(moment->toUTC().toString(Qt::ISODateWithMs))) : Json();
    };
    Json json = Json::object();
    json["kind"] = kinds[static_cast<int>(_kind)];
    // "until" and "at" are written even when empty, as null; "by" and "category" appear only when
    // set.
    json["until"] = isoOf(_until);
    if (_by)
        json["by"] = platform::toStdString(*_by);
    json["at"] = isoOf(_at);
    if (_category)
        json["category"] = true;
    return json;
}

bool MenuHold::isActive(const QDateTime& now) const {
    // The end itself is no longer held: with an end of 18:00 the dish is back at 18:00 sharp.
    return _kind == Kind::off || (_until && now < *_until);
}

QString MenuHold::describe(const QDateTime& now) const {
    switch (_kind) {
    case Kind::today:
        return QStringLiteral("Sold out today");
    case Kind::off:
        return QStringLiteral("Unavailable");
    case Kind::until:
        // Leaves the switch for the text below, the only one that needs the time.
        break;
    }
    return QStringLiteral("Unavailable until ") + (_until ? untilText(*_until, now) : QString());
}

QString MenuHold::untilText(const QDateTime& end, const QDateTime& now) {
    // The wall clock, not the instants: a day is a UK calendar day whatever the computer's zone.
    const QDateTime endUk = UkTime::toUkTime(end);
    const QDateTime nowUk = UkTime::toUkTime(now);
    const QString clock = twoDigits(endUk.time().hour()) + u':' + twoDigits(endUk.time().minute());
    // Counts calendar days, not spans of 24 hours: at 23:30, an end at 00:30 is one day away and
    // reads "tomorrow 00:30".
    const qint64 days = nowUk.date().daysTo(endUk.date());
    if (days == 0)
        return clock;
    if (days == 1)
        return QStringLiteral("tomorrow ") + clock;
    // Fixed English names: the computer's locale must not change what the guest is told.
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = endUk.date();
    // Qt numbers weekdays from 1 for Monday and months from 1, hence the subtractions. Gives texts
    // such as "Fri 6 Jun, 18:00".
    return QString::fromLatin1(weekdays[date.dayOfWeek() - 1]) + u' ' + QString::number(date.day()) + u' ' +
           QString::fromLatin1(months[date.month() - 1]) + QStringLiteral(", ") + clock;
}

} // namespace harlune
