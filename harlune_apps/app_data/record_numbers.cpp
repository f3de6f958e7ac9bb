/*
 * Reads ids, numbers and display text out of loosely typed JSON records, giving an empty result
 * rather than an error when a value does not fit. The other record code relies on these readers to
 * treat a number and its text form alike.
 */
#include "harlune_apps/app_data/record_numbers.h"

#include "harlune_apps/app_data/field_types.h"
#include "platform/json/json_fields.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"

#include <cmath>
#include <limits>

namespace harlune {

// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Text must be a whole number
// once trimmed: " 12 " gives 12, but "12.5" gives nothing.
std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Beyond 2^63 there is no whole number to give, and NaN is no number at all.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return qint64(std::trunc(number));
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 number =
            platform::toQString(trimText(value.get_ref<const std::string&>())).toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

QString recordText(const Json& value) {
    return platform::toQString(renderedText(value));
}

std::optional<qint64> recordIdOf(const Json& record) {
    return integerValue(platform::fields::member(record, "id"));
}

// Only a real string is returned; a number gives an empty string here, although recordText would
// render it.
QString textMember(const Json& data, const char* key) {
    const Json& value = platform::fields::member(data, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

// A link may be held as an integer or as its text, so 7 and " 7 " both give 7. Other kinds of
// value give no id.
std::optional<qint64> linkedId(const Json& value) {
    if (const std::optional<qint64> id = integerValue(value))
        return id;
    if (value.is_string())
        return platform::fields::parseInteger(
            platform::fields::trimmed(platform::toQString(value.get<std::string>())));
    return std::nullopt;
}

QString fieldText(const Json& record, const FieldSpec& field) {
    return recordText(platform::fields::member(record, field.id.c_str()));
}

QString recordLabel(const TableSpec& table, const Json& record) {
    return recordText(platform::fields::member(record, SpecQueries::labelField(table).c_str()));
}

// Falls back to the record's id when the label is empty, so a message still has something to name
// it by.
QString recordName(const TableSpec& table, const Json& record) {
    const QString label = recordLabel(table, record);
    return label.isEmpty() ? recordText(platform::fields::member(record, "id")) : label;
}

} // namespace harlune
