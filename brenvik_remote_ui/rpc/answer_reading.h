#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

// Reading the engine's answers over the link: an answer of another JSON type than the operation expects
// fails it with RpcFailure (answered: the engine had the call).
namespace brenvik::answers {

[[noreturn]] void unreadable();

const Json& object(const Json& value);
const Json& array(const Json& value);
qint64 integer(const Json& value);
QString text(const Json& value);
std::optional<QString> textOrNull(const Json& value);
bool boolean(const Json& value);
// Every element an object.
QList<Json> objects(const Json& value);

} // namespace brenvik::answers
