#pragma once

#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"

#include <QString>

#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class CallMemory;
class McpManager;

// Remembers for the caller's number a record that a business app's tool saved, changed or cancelled, when
// its answer says so ("Done ..." or "Cancelled ...") and names the row ("id 17"). Anything missing (no
// number, an error, another kind of tool, no id, a server without an app) leaves the list as it was.
// Errors reading the server rows pass on.
void noteSavedRecord(CallMemory& memory, McpManager& mcp, const platform::Clock& clock,
                     const std::optional<QString>& number, const ToolBinding& binding,
                     const ToolOutcome& result);

} // namespace harlune
