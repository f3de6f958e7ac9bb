#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Lenient readers of the engine's menu and order-settings answers: texts by their text form, whole numbers
// from numbers or numeric texts, flags true only when exactly true, missing lists empty. A value of the
// wrong JSON type fails the whole answer ("The engine’s answer couldn’t be read.").
namespace brenvik::menu_answers {

const Json& member(const Json& object, const char* key);
// Null gives the empty text; an object or a list fails.
QString text(const Json& value);
// A number without a fraction or a decimal text; anything else fails.
qint64 wholeNumber(const Json& value);
// None for null; otherwise as wholeNumber.
std::optional<qint64> optionalWholeNumber(const Json& value);
bool isTrue(const Json& value);
// Null is the empty list; every element must be an object.
QList<Json> objects(const Json& value);
// Null is the empty list; every element is read as text.
QStringList texts(const Json& value);
// Null or an object; any other value fails.
const Json& optionalObject(const Json& value);

} // namespace brenvik::menu_answers
