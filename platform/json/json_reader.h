#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string_view>

namespace platform {

// Decodes JSON into an insertion-ordered value in time linear in the input, also for objects with very
// many keys (the ordered map's own insert searches every key). A repeated key keeps its first place and
// takes the later value. Nesting deeper than maxDepth counts as undecodable, so that the recursive steps
// run later (encoding, cleaning) stay within the stack.
[[nodiscard]] std::optional<Json> readJson(std::string_view utf8, int maxDepth = 256);

} // namespace platform
