#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The small readers of the cloud's answer records. Absent and null keys are the same: both take the
// record's default. A present value of the wrong kind where a text, number, boolean, list or object is
// needed throws SignedIn::invalidAnswer(); everything else is read leniently.
namespace brenvik::answer_fields {

// The text form of the value (a number as written in JSON); fallback when absent.
QString textOr(const Json& object, const char* key, const QString& fallback = {});
// A string or absent.
std::optional<QString> optionalString(const Json& object, const char* key);

// A number or absent, truncated towards zero; huge values are held at the ends of the range.
std::optional<qint64> integerOrNone(const Json& value);
std::optional<qint64> integerOrNone(const Json& object, const char* key);
qint64 integerOrZero(const Json& object, const char* key);
// A number or absent, as it is.
std::optional<double> realOrNone(const Json& object, const char* key);

// The JSON value true; anything else (a text "true" too) is false.
bool trueOnlyWhenTrue(const Json& object, const char* key);
// Anything but the JSON value false.
bool falseOnlyWhenFalse(const Json& object, const char* key);

// An object, or null when absent.
const Json& objectOrNull(const Json& object, const char* key);
// A list, or null when absent (iterating null visits nothing).
const Json& listOrNull(const Json& object, const char* key);
// A list whose every element is an object, or null when absent.
const Json& objectListOrNull(const Json& object, const char* key);

// The text of the value read as an ISO-8601 date and time, in the zone the text names; none when absent
// or when it does not parse (never an error).
std::optional<QDateTime> date(const Json& object, const char* key);
// The same, in the device's time when the text names UTC or an offset.
std::optional<QDateTime> localDate(const Json& object, const char* key);

} // namespace brenvik::answer_fields
