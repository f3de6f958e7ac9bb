/*
 * Reads single keys of wire records without copying the JSON. Every keyed reader goes through at,
 * so an absent key takes the same path as a null one, and each function then decides what null
 * means: a fallback, none, an empty container or a text. References returned here point into the
 * caller's JSON or at a shared constant, so the caller's value must outlive them.
 */
#include "brenvik_wire/wire_fields.h"

#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json_fields.h"

namespace brenvik::wire_fields {

const Json& at(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

const Json& objectOrEmpty(const Json& value) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

QString text(const Json& value) {
    return platform::fields::textForm(value);
}

QString textNullWhenAbsent(const Json& value) {
    return value.is_null() ? QStringLiteral("null") : text(value);
}

QString textOr(const Json& value, const QString& fallback) {
    return value.is_null() ? fallback : text(value);
}

std::optional<qint64> integerOrNone(const Json& object, const char* key) {
    const Json& value = at(object, key);
    if (value.is_null())
        return std::nullopt;
    // Numbers in quotes are refused too: "5" throws, while 5.9 passes and becomes 5.
    if (!value.is_number())
        throw WireTypeError(QString::fromUtf8(key), QStringLiteral("a number"));
    return platform::fields::truncatedInteger(value);
}

qint64 integerOr(const Json& object, const char* key, qint64 fallback) {
    return integerOrNone(object, key).value_or(fallback);
}

bool trueOnlyWhenTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

// Null, 0 and the string "false" all give true, so a flag read this way is on by default;
// trueOnlyWhenTrue is the opposite default.
bool falseOnlyWhenFalse(const Json& value) {
    return !value.is_boolean() || value.get<bool>();
}

void requireBooleanOrNull(const Json& object, const char* key) {
    const Json& value = at(object, key);
    if (!value.is_null() && !value.is_boolean())
        throw WireTypeError(QString::fromUtf8(key), QStringLiteral("true or false"));
}

const Json& listOrEmpty(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const Json& value = at(object, key);
    if (value.is_null())
        return empty;
    if (!value.is_array())
        throw WireTypeError(QString::fromUtf8(key), QStringLiteral("a list"));
    return value;
}

} // namespace brenvik::wire_fields
