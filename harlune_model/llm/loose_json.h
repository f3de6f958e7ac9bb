#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// The JSON object inside a model's reply: the text from the first "{" to the last "}", decoded; when
// that fails, decoded once more with the commas before closing brackets removed. nullopt when there is
// no such text or it does not decode to an object.
std::optional<Json> looseJson(const QString& reply);

} // namespace harlune
