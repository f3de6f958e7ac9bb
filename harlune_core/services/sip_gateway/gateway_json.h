#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune::gateway_json {

// The text form of a value the gateway sent: a string as it stands, any other value as compact JSON;
// nullopt when the key is absent or null.
std::optional<QString> textAt(const Json& object, const char* key);

} // namespace harlune::gateway_json
