#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

// Small readers of stored values shared by the record checks and the shop facts read from a site's rows.
namespace harlune {

// A value as text: a string as it is, null as nothing, a boolean as "true" or "false", a number as JSON
// writes it (a whole one without ".0"), a list or object as its JSON text.
QString valueText(const Json& value);

// A number read from a text: a whole number (optionally signed, blanks around allowed), else a decimal
// number; null when it is neither or not finite.
Json readNumber(const QString& text);

// A spice level 0 to 3 from a number, true/false (1/0) or a numeric text, rounded half away from zero and
// held in range; nullopt for anything else ("hot").
std::optional<int> spiceLevel(const Json& value);

} // namespace harlune
