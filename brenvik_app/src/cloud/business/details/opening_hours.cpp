/*
 * Builds OpeningHours from a JSON answer or from a preset for a kind of business. Reading is
 * strict about the type of each field but not about its content, so day numbers and time texts
 * arrive unchecked for range, duplicates or format.
 */
#include "brenvik_app/src/cloud/business/details/opening_hours.h"

#include "brenvik_app/src/cloud/business/details/engine_values.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

using platform::fields::member;

std::optional<QString> timeOf(const Json& map, const char* key) {
    const Json& value = member(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw WireTypeError(QString::fromLatin1(key), QStringLiteral("a text"));
    return QString::fromStdString(value.get<std::string>());
}

// Both ends are included: rule(1, 6, ...) opens Monday to Saturday.
OpeningHours rule(int first, int last, const char* opens, const char* closes) {
    OpeningHours hours;
    for (int day = first; day <= last; ++day)
        hours.days.append(day);
    hours.opens = QString::fromLatin1(opens);
    hours.closes = QString::fromLatin1(closes);
    return hours;
}

} // namespace

// An answer that is not an object gives no days and no times, so isComplete is false. A list such
// as [1, "x", 2.7] gives days {1, 2}.
OpeningHours OpeningHours::fromJson(const Json& answer) {
    const Json map = asMapOrEmpty(answer);
    OpeningHours hours;
    const Json& days = member(map, "days");
    if (!days.is_null() && !days.is_array())
        throw WireTypeError(QStringLiteral("days"), QStringLiteral("a list"));
    if (days.is_array())
        for (const Json& day : days)
            if (day.is_number())
                hours.days.append(int(platform::fields::truncatedInteger(day)));
    hours.opens = timeOf(map, "opens");
    hours.closes = timeOf(map, "closes");
    return hours;
}

// The match is case-sensitive, so "Cafe" or an empty kind gets the everyDay hours.
OpeningHours OpeningHours::forKind(const QString& kind) {
    if (kind == u"cafe" || kind == u"juice")
        return rule(1, 6, "08:00", "17:00");
    if (kind == u"bakery")
        return rule(1, 6, "07:00", "16:00");
    if (kind == u"takeaway" || kind == u"pizza")
        return rule(1, 7, "16:00", "23:00");
    if (kind == u"food_truck")
        return rule(1, 5, "11:00", "15:00");
    if (kind == u"dessert")
        return rule(1, 7, "12:00", "22:00");
    return everyDay();
}

// These times match the defaults in HoursRules::withAllDay and pickStart; changing them here alone
// would make the editor suggest different hours.
OpeningHours OpeningHours::everyDay() {
    return rule(1, 7, "11:00", "22:00");
}

} // namespace brenvik
