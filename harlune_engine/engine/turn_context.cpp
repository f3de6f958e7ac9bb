/*
 * Ends a cancelled turn by throwing, and tests invitations from manager servers' tools against the
 * turn's messages; other servers' tools get no refusal here.
 */
#include "harlune_engine/engine/turn_context.h"

#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/engine/invite_check.h"

namespace harlune {

void TurnContext::check() const {
    if (cancelled && cancelled())
        throw Cancelled();
}

std::optional<QString> TurnContext::madeUp(const ToolBinding& binding, const Json& arguments) const {
    if (!managerServers.contains(binding.serverId))
        return std::nullopt;
    return InviteCheck::checkInviteEmail(binding.tool.name(), arguments, messages);
}

} // namespace harlune
