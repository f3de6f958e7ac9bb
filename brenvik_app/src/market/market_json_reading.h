#pragma once

#include "brenvik_wire/wire_values.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

// How the market's records read and write one value. The readers never fail on a missing key or a value of
// the wrong kind: each gives its default, so a place answer from a newer service still shows.
namespace brenvik::market {

// The value under key of an object; null when it is missing or the object is none.
const Json& member(const Json& object, const char* key);

// A text as it is, a number or boolean as written in JSON; empty for null (and a missing key).
QString textOf(const Json& value);
// As textOf, but null gives the four letters "null": ids stay texts that no real id equals.
QString idText(const Json& value);
// As textOf, but null gives the fallback.
QString textOr(const Json& value, const QString& fallback);

// A JSON number cut toward zero (huge values held at the ends of the range), or a text that is a decimal
// integer; none for everything else.
std::optional<qint64> intOrNull(const Json& value);
// The JSON true, the number 1, or exactly the text "yes" or "true".
bool isYes(const Json& value);
// Only the JSON true.
bool strictFlag(const Json& value);
// The value when it is an object, else an empty object.
const Json& objectOrEmpty(const Json& value);
// The value when it is a list, else an empty list.
const Json& listOrEmpty(const Json& value);
// Whole numbers of a list: numbers cut toward zero, other entries parsed from their text; the rest skipped.
std::vector<qint64> dayList(const Json& value);

// Absent values are written as null.
Json jsonOrNull(const std::optional<QString>& value);
Json jsonOrNull(const std::optional<qint64>& value);
Json jsonOrNull(const std::optional<double>& value);
Json jsonOrNull(const std::optional<bool>& value);
Json jsonText(const QString& value);

} // namespace brenvik::market
