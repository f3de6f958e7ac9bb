#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

// Small readers shared by the records that come from stored settings, rows and remote peers.
namespace platform::fields {

// The text form of a value: a string as it is, a number or boolean as written in JSON, null as empty.
QString textForm(const Json& value);

// The value under key of an object; null when the object is not one or lacks the key.
const Json& member(const Json& object, const char* key);

// Whether the object has the key with a non-null value.
bool has(const Json& object, const char* key);

// Trims white space the way the system's other programs do (Unicode spaces and U+FEFF).
QString trimmed(const QString& text);

// A whole number written in decimal with an optional sign and nothing else; nullopt when the text is
// anything else or out of range.
[[nodiscard]] std::optional<qint64> parseInteger(const QString& text);

// A JSON number as a whole number (fractions cut off, huge values held at the ends of the range).
qint64 truncatedInteger(const Json& number);

} // namespace platform::fields
