#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/caller_words.h"

#include <QString>

namespace harlune {

// The caller's message asks about a booking or order they already have.
bool asksAboutOwn(const ChatMessage& message);
// The caller's words ask to change or move something.
bool asksToChange(const ChatMessage& message);
// The caller's words ask to cancel something.
bool asksToCancel(const ChatMessage& message);

// What the model may do with a record that a find tool found: the change, cancel and chase sentences for
// the tools the customer tools offer for the same kind of record, then the closing sentence.
QString act(const ToolBinding& findTool, const ToolBindings& customerTools);

// The one find, cancel or chase tool to use when an app offers one for bookings and one for orders.
ToolBindingPtr lookupTool(const ToolBindings& customerTools, const Conversation& conversation);
ToolBindingPtr cancelTool(const ToolBindings& customerTools, const QString& recentCallerText);
ToolBindingPtr chaseTool(const ToolBindings& customerTools, const Conversation& conversation);
ToolBindingPtr changeTool(const ToolBindings& customerTools);

} // namespace harlune
