#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

// How the wire readers read one key. Absent and null are the same; a present value of the wrong type
// where a number or boolean is needed throws WireTypeError naming the key.
namespace brenvik::wire_fields {

// The value under key, or null.
const Json& at(const Json& object, const char* key);

// The value when it is an object, else an empty object.
const Json& objectOrEmpty(const Json& value);

// The text of a value: a string unchanged, a number or boolean as written in JSON, null as empty.
QString text(const Json& value);
// As text, but null gives the four letters of the word null.
QString textNullWhenAbsent(const Json& value);
// As text, but null gives the fallback.
QString textOr(const Json& value, const QString& fallback);

// A number truncated towards zero (huge values held at the ends of the range); none when null.
std::optional<qint64> integerOrNone(const Json& object, const char* key);
qint64 integerOr(const Json& object, const char* key, qint64 fallback);

// Only the JSON value true is true; only the JSON value false is false.
bool trueOnlyWhenTrue(const Json& value);
bool falseOnlyWhenFalse(const Json& value);

// A boolean or null, else a type error; the value itself is not kept.
void requireBooleanOrNull(const Json& object, const char* key);

// A list or null, else a type error; null reads as an empty list.
const Json& listOrEmpty(const Json& object, const char* key);

// Calls visit with each element of a list that is an object, and with an empty object for every other
// element; nothing when the value is no list. No copies: a board holds thousands of deliveries.
template <typename Visit>
void eachMap(const Json& value, Visit&& visit) {
    if (!value.is_array())
        return;
    for (const Json& element : value)
        visit(objectOrEmpty(element));
}

} // namespace brenvik::wire_fields
