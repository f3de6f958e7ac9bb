#pragma once

#include "brenvik_app/src/cloud/invitations.h"

#include <QString>

#include <optional>

namespace brenvik {

// What the person would work as: the section's staff ("waiter": "waiting staff"), else the role's label in
// lower case.
QString inviteRoleWords(const QString& role, const std::optional<QString>& section);

// "Sam invited you to join Café Rosa as waiting staff." ("You’re invited …" without an inviter's name).
QString inviteSentence(const MyInvite& invite);

// The sentence of an invite that came by link, with what it means for the signed-in account.
QString pendingInviteSentence(const InviteInfo& invite, bool wrongAccount);

// The icon of a listed invite by its section.
QString inviteSectionIcon(const std::optional<QString>& section);

} // namespace brenvik
