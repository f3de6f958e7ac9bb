#pragma once

#include "platform/json/json.h"

#include <optional>

namespace harlune {

// A record value as a whole number: an integer as it is, a finite number cut to its whole part, a text
// that holds an integer (blanks around it allowed). None for anything else.
std::optional<qint64> wholeNumber(const Json& value);

// A record value as text: "" for a missing value or null, a text as it is, anything else as JSON writes it.
QString recordText(const Json& value);

// The integer "id" of a record view or row; none when it has none.
std::optional<qint64> recordIdOf(const Json& record);

// The text under a key of an object; "" when it is missing or no text.
QString textMember(const Json& data, const char* key);

} // namespace harlune
