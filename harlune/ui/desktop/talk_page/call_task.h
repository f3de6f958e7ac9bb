#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune::desk {

// The call the assistant was asked to make, written by the model on a line of its own as
// CALL_TASK {"to": …, "number": …, "goal": …}: the first such object of the reply, from its "{" to the last
// "}" of that line. None when there is none or it is not a JSON object.
std::optional<Json> parseCallTask(const QString& reply);

// The reply without its CALL_TASK lines (those that begin with the word once trimmed), trimmed: what the
// person reads.
QString stripCallTask(const QString& reply);

} // namespace harlune::desk
