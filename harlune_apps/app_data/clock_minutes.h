#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// Minutes after midnight of a text that begins (after trimming) with one or two digits of hours, ":" or
// ".", and two digits of minutes. No range check: "7.30" is 450, "25:99" 1599, "19:00-21:00" 1140.
std::optional<int> minutesOf(const QString& text);
// The same for a record value read as text (a number or anything else that is not a time gives none).
std::optional<int> minutesOf(const Json& value);

// "HH:MM" of minutes after midnight, the hours taken modulo 24 (1500 gives "01:00").
QString hhmm(int minutes);

} // namespace harlune
