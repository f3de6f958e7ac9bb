#pragma once

#include "platform/json/json.h"

#include <cstdint>
#include <optional>
#include <set>

namespace harlune::AgentAccess {

// The ids an agent's access record lists under key ("skills", "tools", "docs"): nullopt when the value
// is not a list. Numbers are cut to whole numbers; entries that are not numbers are skipped, so a
// damaged list names fewer ids and never reads as "no limits".
std::optional<std::set<std::int64_t>> ids(const Json& access, const char* key);

} // namespace harlune::AgentAccess
