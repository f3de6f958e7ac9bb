#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// How the owner tools read the values a language model wrote.

// A whole number from a JSON number (fractions cut off; none when not finite or beyond qint64) or from
// a text with every "#" taken out and trimmed; none for anything else.
std::optional<qint64> ownerWholeNumber(const Json& value);
// The member of an object, null when the object is not one or lacks it.
const Json& ownerArg(const Json& args, const char* key);
// A value as text: a string as it is, a number or boolean as JSON writes it, null as empty.
QString ownerText(const Json& value);
// "#12": the label of a daily order number or a record id.
QString ownerOrderLabel(qint64 number);
// A schema property: {"type", "description"} with the description left out when empty.
Json ownerProperty(const char* type, const char* description = nullptr);
// A string property limited to the given values.
Json ownerEnumProperty(const QStringList& values, const char* description = nullptr);

} // namespace harlune
