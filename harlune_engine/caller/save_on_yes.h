#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_words.h"

namespace harlune {

// The recent talk is about a new booking or order, not one the caller already has.
bool wantsNewRecord(const Conversation& conversation);

// The caller's agreement to save stands: agreed now, or agreed earlier in the same room and no further
// booking or order asked for since. Records an agreement in the memory.
bool proposedAction(const Conversation& conversation, const QString& callerNumber, CallMemory& memory);

// The tool the caller has just agreed to (an add tool, or a change, cancel or chase tool of their own
// records), or null. tools are the caller's customer tools of this turn.
ToolBindingPtr saveOnYes(const Conversation& conversation, const ToolBindings& tools,
                         const QString& callerNumber);

} // namespace harlune
