#pragma once

#include "platform/json/json.h"

#include <optional>

namespace harlune {

// A record value as a whole number: an integer as it is, a finite number cut to its whole part, a text
// that holds an integer (blanks around it allowed). None for anything else.
std::optional<qint64> wholeNumber(const Json& value);

// A record value as text: "" for a missing value or null, a text as it is, anything else as JSON writes it.
QString recordText(const Json& value);

} // namespace harlune
