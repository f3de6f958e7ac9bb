#pragma once

#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// The assistant must not invent the address of a person it invites to the business's team.
class InviteCheck {
public:
    static inline const QString kTool = QStringLiteral("team_invite");

    // For "team_invite" only: the refusal when its "email" argument is empty or not in anything the user
    // wrote; none otherwise.
    static std::optional<QString> checkInviteEmail(const QString& toolName, const Json& arguments,
                                                   const std::vector<ChatMessage>& messages);
    // The reply after a refused invitation: a question for the address instead of an empty reply or one
    // that repeats the refusal.
    static QString inviteAskReply(const QString& reply);
    // What the assistant is told on the owner's turns when the manager app's team tools are offered.
    static QString ownerNote();
};

} // namespace harlune
