#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

// The value when it is an object, else a new empty object: answers of another shape read as nothing.
Json asMapOrEmpty(const Json& value);

// Empty text for null, else the value's text form (a whole number 12 becomes "12").
QString textOrEmpty(const Json& value);

} // namespace brenvik
