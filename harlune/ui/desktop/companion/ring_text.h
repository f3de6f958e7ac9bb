#pragma once

#include "platform/json/json.h"

#include <QString>

namespace harlune::desk {

// A value of a ring or of its join details as the card shows it: a text as it is, a number as its digits,
// anything else (null, true, a list, an object) as nothing. Only the first `limit` units are kept, so a huge
// value costs no more than what fits on the card.
QString ringText(const Json& value, qsizetype limit);

// The same for one line: line breaks and runs of white space become one space.
QString ringLine(const Json& value, qsizetype limit);

// `key` of a ring map, none when the ring is no object.
const Json& ringField(const Json& ring, const char* key);

} // namespace harlune::desk
