/*
 * Reads single keys of a JSON answer into Qt values and optionals, so that record parsers need not
 * test kinds themselves. Each reader that takes a key settles absent or null first or by its
 * fallback; the strict ones then check the kind and throw the shared invalid-answer error, while
 * the flag and date readers fall back instead. Nothing is kept between calls, but the object and
 * list readers return references, so the object read must outlive their results.
 */
#include "brenvik_app/src/cloud/answer_fields.h"

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

namespace brenvik::answer_fields {

using platform::fields::member;

QString textOr(const Json& object, const char* key, const QString& fallback) {
    const Json& value = member(object, key);
    return value.is_null() ? fallback : platform::fields::textForm(value);
}

std::optional<QString> optionalString(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw SignedIn::invalidAnswer();
    return platform::stringOf(value);
}

std::optional<qint64> integerOrNone(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw SignedIn::invalidAnswer();
    return platform::fields::truncatedInteger(value);
}

std::optional<qint64> integerOrNone(const Json& object, const char* key) {
    return integerOrNone(member(object, key));
}

qint64 integerOrZero(const Json& object, const char* key) {
    // Zero stands for absent or null only; a value of the wrong kind still throws from
    // integerOrNone.
    return integerOrNone(object, key).value_or(0);
}

std::optional<double> realOrNone(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw SignedIn::invalidAnswer();
    return value.get<double>();
}

bool trueOnlyWhenTrue(const Json& object, const char* key) {
    const Json& value = member(object, key);
    // The kind is tested first because get<bool> throws on a value that is not a boolean.
    return value.is_boolean() && value.get<bool>();
}

bool falseOnlyWhenFalse(const Json& object, const char* key) {
    const Json& value = member(object, key);
    // A missing key, null, 0 and the text "false" all give true, the opposite default of
    // trueOnlyWhenTrue.
    return !(value.is_boolean() && !value.get<bool>());
}

const Json& objectOrNull(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_null() && !value.is_object())
        throw SignedIn::invalidAnswer();
    return value;
}

const Json& listOrNull(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_null() && !value.is_array())
        throw SignedIn::invalidAnswer();
    return value;
}

const Json& objectListOrNull(const Json& object, const char* key) {
    const Json& list = listOrNull(object, key);
    // One element of another kind refuses the whole list instead of being dropped; an empty list
    // passes.
    for (const Json& element : list) {
        if (!element.is_object())
            throw SignedIn::invalidAnswer();
    }
    return list;
}

std::optional<QDateTime> date(const Json& object, const char* key) {
    const QString text = platform::fields::textForm(member(object, key));
    if (text.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

std::optional<QDateTime> localDate(const Json& object, const char* key) {
    std::optional<QDateTime> parsed = date(object, key);
    // A text ending in "Z" or "+02:00" is converted here; one without a zone was already parsed as
    // local time and keeps its clock reading.
    if (parsed && parsed->timeSpec() != Qt::LocalTime)
        parsed = parsed->toLocalTime();
    return parsed;
}

} // namespace brenvik::answer_fields
