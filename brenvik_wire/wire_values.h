#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// The small value functions the wire readers share, and that the remote engine model reads the
// engine's state with.
namespace brenvik {

// The text of a value; none when it is null or its text is empty.
std::optional<QString> textOrNull(const Json& value);

// A number as a double. Anything else is read as text, trimmed, and parsed as a decimal literal
// (sign, digits, fraction, exponent), "NaN" or an optionally signed "Infinity"; none when it does not
// parse. Literals beyond the range of a double give an infinity or zero, as a parser of doubles does.
std::optional<double> numberOrNull(const Json& value);

// The objects of a list, in order: an element that is not an object gives an empty object rather than
// being dropped, so positions stay. Empty when the value is not a list.
std::vector<Json> mapList(const Json& value);

// The value itself when it is an object; a WireTypeError otherwise (null included).
const Json& asStringMap(const Json& value);

// The text of each entry of an object (a null value gives the text null); empty for anything else.
QMap<QString, QString> textValues(const Json& object);

// The action of a build step whose work the engine does: there is nothing left to do here.
QCoro::Task<> _elsewhere();

} // namespace brenvik
