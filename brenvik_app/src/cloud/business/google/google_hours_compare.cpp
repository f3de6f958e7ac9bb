/*
 * Turns the Brenvik and the Google copy of a listing's opening hours into pairs of display texts,
 * then into the maps a view lays out. rows() picks the shape from the field key, has day(),
 * openStatus() or byDate() word each side on its own, and lines the two up by weekday or date key.
 * model() then compares the finished texts, not the JSON, to decide which rows are marked. Entries
 * of the wrong JSON type are skipped or get a fallback word, so odd input costs a row or a text
 * but not the table.
 */
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/business/google/google_hours_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>

namespace brenvik {

namespace {

using platform::fields::member;

// The order must stay in step with weekdayName(): rows() uses index + 1 as the day number, so
// index 0, MONDAY, becomes day 1.
constexpr std::array<const char*, 7> kHoursDayNames{"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                                    "FRIDAY", "SATURDAY", "SUNDAY"};

// A number of the hour shapes as text, left-filled to two characters; absent counts as 0.
QString hoursTwoDigits(const Json& value) {
    const QString text = value.is_null() ? QStringLiteral("0") : platform::fields::textForm(value);
    // Padding adds but does not cut: 9 becomes "09" and 17 stays "17". day() and dateKey() need
    // the fixed width, because their texts are sorted as text.
    return text.rightJustified(2, u'0');
}

// The whole number a date part holds, or none.
std::optional<int> hoursDatePart(const Json& value) {
    // A fraction such as 7.0 or a quoted "7" is no integer here, so dateLabel() falls back to the
    // key for it.
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<qint64>();
    // The bounds keep the cast to int below from losing digits of an oversized number.
    if (number < -100000 || number > 100000)
        return std::nullopt;
    return static_cast<int>(number);
}

QString hoursEnglishMonth(int month) {
    static const std::array<const char*, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The range check must come before the index: month 0 would otherwise turn into a huge size_t.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[static_cast<size_t>(month - 1)]) : QString();
}

} // namespace

std::vector<Json> GoogleHoursText::maps(const Json& value, const char* key) {
    std::vector<Json> objects;
    const Json& list = member(value, key);
    if (!list.is_array())
        return objects;
    for (const Json& element : list) {
        // Elements of another type are dropped and the rest keep their order. The objects are
        // copied, so the result does not depend on value living on.
        if (element.is_object())
            objects.push_back(element);
    }
    return objects;
}

QString GoogleHoursText::time(const Json& value) {
    if (!value.is_object())
        return QString();
    // {"hours": 9} gives "09:00", since the absent minutes count as 0. No range is checked, so
    // hours 24 comes out as "24:00".
    return hoursTwoDigits(member(value, "hours")) + u':' + hoursTwoDigits(member(value, "minutes"));
}

QString GoogleHoursText::_span(const Json& period) {
    return time(member(period, "openTime")) + u'\u2013' + time(member(period, "closeTime"));
}

QString GoogleHoursText::day(const Json& side, const QString& dayName, const QString& wording) {
    // A side that is no object is unknown, which differs from an object without a period for the
    // day: that one reads "Closed" below.
    if (!side.is_object())
        return googleHoursWord(wording, QStringLiteral("Not set"));
    std::vector<std::pair<QString, Json>> periods;
    for (const Json& period : maps(side, "periods")) {
        const Json& openDay = member(period, "openDay");
        // Only openDay files a period. One that opens FRIDAY at 18:00 and closes at 02:00 shows as
        // 18:00–02:00 under Friday and adds nothing to Saturday.
        if (openDay.is_string() && platform::stringOf(openDay) == dayName)
            periods.emplace_back(time(member(period, "openTime")), period);
    }
    if (periods.empty())
        return googleHoursWord(wording, QStringLiteral("Closed"));
    // Comparing text works because the hours are padded: "09:00" sorts before "17:00", where
    // "9:00" would sort after it. Periods with the same opening time keep their given order.
    std::stable_sort(periods.begin(), periods.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QStringList spans;
    for (const auto& period : periods)
        spans.append(_span(period.second));
    return spans.join(persianWording(wording) ? QStringLiteral("، ") : QStringLiteral(", "));
}

std::vector<std::pair<QString, QString>> GoogleHoursText::byDate(const Json& side, const QString& wording) {
    std::vector<std::pair<QString, QString>> dates;
    for (const Json& period : maps(side, "specialHourPeriods")) {
        const Json& start = member(period, "startDate");
        if (!start.is_object())
            continue;
        const QString key = dateKey(start);
        const Json& closed = member(period, "closed");
        // Only a boolean true means closed; with the flag absent or of another type, the period's
        // times are shown.
        const QString text = closed.is_boolean() && closed.get<bool>()
                                 ? googleHoursWord(wording, QStringLiteral("Closed"))
                                 : _span(period);
        const auto found = std::find_if(dates.begin(), dates.end(),
                                        [&key](const auto& entry) { return entry.first == key; });
        if (found == dates.end())
            dates.emplace_back(key, text);
        else
            found->second = text;
    }
    return dates;
}

QString GoogleHoursText::dateKey(const Json& startDate) {
    const Json& year = member(startDate, "year");
    // Year 2025, month 3, day 7 gives "2025-03-07". With four-digit years the text order is also
    // the date order, which the sort in rows() relies on. An absent part counts as 0, so the key
    // of a date without a year starts with "0-".
    return (year.is_null() ? QStringLiteral("0") : platform::fields::textForm(year)) + u'-' +
           hoursTwoDigits(member(startDate, "month")) + u'-' + hoursTwoDigits(member(startDate, "day"));
}

QString GoogleHoursText::dateLabel(const QString& wording, const Json& startDate) {
    const auto year = hoursDatePart(member(startDate, "year"));
    const auto month = hoursDatePart(member(startDate, "month"));
    const auto dayOfMonth = hoursDatePart(member(startDate, "day"));
    // QDate rejects days such as 30 February, and a missing part leaves the date invalid as well;
    // both are then labelled by key, for example "2025-02-30".
    const QDate date = year && month && dayOfMonth ? QDate(*year, *month, *dayOfMonth) : QDate();
    // A date that is no calendar day still gets a row; its key is the only honest label.
    if (!date.isValid())
        return dateKey(startDate);
    if (persianWording(wording)) {
        // Noon keeps the day the same in every time zone the device may be in.
        const QString text = AccountDates::format(QDateTime(date, QTime(12, 0)), QStringLiteral("fa"));
        return inWording(wording, text, text);
    }
    // 2025-03-07 reads "Fri 7 Mar": the day is not padded, unlike in the key, and the year is left
    // out.
    return weekdayName(wording, date.dayOfWeek()) + u' ' + QString::number(date.day()) + u' ' +
           hoursEnglishMonth(date.month());
}

QString GoogleHoursText::weekdayName(const QString& wording, int day) {
    static const std::array<const char16_t*, 7> english{u"Mon", u"Tue", u"Wed", u"Thu",
                                                        u"Fri", u"Sat", u"Sun"};
    static const std::array<const char16_t*, 7> persian{
        u"دوشنبه", u"سه‌شنبه", u"چهارشنبه", u"پنج‌شنبه", u"جمعه", u"شنبه", u"یکشنبه"};
    if (day < 1 || day > 7)
        return QString();
    const auto index = static_cast<size_t>(day - 1);
    return persianWording(wording) ? QString::fromUtf16(persian[index]) : QString::fromUtf16(english[index]);
}

QString GoogleHoursText::openStatus(const QString& wording, const Json& side) {
    const QString status = platform::stringOf(member(side, "status"));
    if (status == u"OPEN")
        return googleHoursWord(wording, QStringLiteral("Open"));
    if (status == u"CLOSED_TEMPORARILY")
        return googleHoursWord(wording, QStringLiteral("Temporarily closed"));
    if (status == u"CLOSED_PERMANENTLY")
        return googleHoursWord(wording, QStringLiteral("Permanently closed"));
    return googleHoursWord(wording, QStringLiteral("Not set"));
}

std::vector<GoogleHoursRow> GoogleHoursText::rows(const QString& field, const Json& brenvik,
                                                  const Json& google, const QString& wording) {
    std::vector<GoogleHoursRow> rows;
    if (field == u"open_info") {
        // The braces fill GoogleHoursRow in member order: google, label, brenvik. All three are
        // QString, so a swap would compile and silently exchange the sides.
        rows.push_back({openStatus(wording, google), googleHoursWord(wording, QStringLiteral("Status")),
                        openStatus(wording, brenvik)});
        return rows;
    }
    if (field == u"regular_hours") {
        // All seven days get a row, even when both sides are empty.
        for (size_t index = 0; index < kHoursDayNames.size(); ++index) {
            const QString name = QString::fromLatin1(kHoursDayNames[index]);
            rows.push_back({day(google, name, wording), weekdayName(wording, static_cast<int>(index) + 1),
                            day(brenvik, name, wording)});
        }
        return rows;
    }
    // Any other field key is handled as special hours. This list gathers the dates of both sides,
    // each key once, with the start date its label is made from.
    std::vector<std::pair<QString, Json>> dates;
    for (const Json* side : {&brenvik, &google}) {
        for (const Json& period : maps(*side, "specialHourPeriods")) {
            const Json& start = member(period, "startDate");
            if (!start.is_object())
                continue;
            const QString key = dateKey(start);
            if (std::none_of(dates.begin(), dates.end(),
                             [&key](const auto& entry) { return entry.first == key; }))
                dates.emplace_back(key, start);
        }
    }
    // The gathering puts Brenvik's dates first and Google's extra ones after them, so 25 December
    // from Brenvik would stand before 24 December from Google without this sort.
    std::stable_sort(dates.begin(), dates.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    const auto brenvikDates = byDate(brenvik, wording);
    const auto googleDates = byDate(google, wording);
    // Special hours are exceptions, so a date that only one side lists means the normal week
    // applies on the other.
    const QString usual = googleHoursWord(wording, QStringLiteral("Usual hours"));
    const auto textAt = [&usual](const std::vector<std::pair<QString, QString>>& side, const QString& key) {
        const auto found =
            std::find_if(side.begin(), side.end(), [&key](const auto& entry) { return entry.first == key; });
        return found == side.end() ? usual : found->second;
    };
    for (const auto& [key, start] : dates)
        rows.push_back({textAt(googleDates, key), dateLabel(wording, start), textAt(brenvikDates, key)});
    return rows;
}

bool GoogleHoursCompare::leftToRight(const QString& text) {
    // At least one character is needed, so an empty cell does not match. "09:00–17:00" does;
    // "Closed" does not, nor does a key such as "2025-02-30", whose hyphen is not the en dash.
    static const QRegularExpression timesOnly(QStringLiteral("^[0-9:\u2013, ]+$"));
    return timesOnly.match(text).hasMatch();
}

QVariantList GoogleHoursCompare::model(const std::vector<GoogleHoursRow>& rows, bool highlight) {
    QVariantList model;
    for (const GoogleHoursRow& row : rows) {
        // Because texts are compared, an hour with absent minutes and the same hour with minutes 0
        // are equal and stay unmarked, while "Closed" against "Not set" is marked.
        model.append(QVariantMap{{QStringLiteral("label"), row.label},
                                 {QStringLiteral("brenvik"), row.brenvik},
                                 {QStringLiteral("google"), row.google},
                                 {QStringLiteral("marked"), highlight && row.brenvik != row.google},
                                 {QStringLiteral("labelLtr"), leftToRight(row.label)},
                                 {QStringLiteral("brenvikLtr"), leftToRight(row.brenvik)},
                                 {QStringLiteral("googleLtr"), leftToRight(row.google)}});
    }
    return model;
}

} // namespace brenvik
