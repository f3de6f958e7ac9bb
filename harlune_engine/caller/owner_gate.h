#pragma once

#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"

namespace harlune {

// The refusal an irreversible owner action gets until the owner has said yes to it.
extern const QString kNotYetMessage;

// The tool call cannot easily be undone (by its tool's own name or its arguments).
bool needsOwnerYes(const ToolBinding& binding, const Json& arguments);
// The owner has just answered yes to a question of the assistant's last message.
bool ownerSaidYes(const Conversation& conversation);

// The approval callback of an owner turn: harmless calls pass; an irreversible one passes only after the
// owner's yes, else it fails with NotYet.
ToolLoop::Approve ownerConfirmGate(Conversation conversation);

} // namespace harlune
