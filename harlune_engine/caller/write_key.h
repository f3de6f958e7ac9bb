#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_words.h"

#include <QString>

namespace harlune {

// The number of caller messages that ask for a further booking or order (not for adding to one).
int userTurns(const Conversation& conversation);

// scope + "|" + toolKey, then "#" and userTurns when that is above 0.
QString writeKey(const QString& scope, const QString& toolKey, const Conversation& conversation);

// The write key of a save made on a caller's call: scoped by the number's live room, else by the number and
// the time of its call's first turn.
QString callKey(const CallMemory& memory, const QString& callerNumber, const QString& toolKey,
                const Conversation& conversation);

// The first binding whose tool saves a booking (kind "booking") or else an order; null when none does.
ToolBindingPtr toolKind(const ToolBindings& bindings, const QString& kind);

} // namespace harlune
