/*
 * Puts an invite into words and picks its icon name, all from the values passed in, with no state
 * kept. Both sentence builders share one opening; a listed invite then names the section's staff
 * where there is one, while an invite by link uses the role's label alone and adds what it means
 * for the current account.
 */
#include "brenvik_app/src/cloud/sign_in/join_invite_texts.h"

#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"

namespace brenvik {

namespace {

QString invitedOpening(const std::optional<QString>& inviter) {
    // A name of spaces only counts as no name; a real one is shown untrimmed, as it came.
    if (inviter && !inviter->trimmed().isEmpty())
        return *inviter + QStringLiteral(" invited you");
    return QStringLiteral("You’re invited");
}

} // namespace

QString inviteRoleWords(const QString& role, const std::optional<QString>& section) {
    const QString on = section.value_or(QString());
    if (on == u"kitchen")
        return QStringLiteral("kitchen staff");
    if (on == u"counter")
        return QStringLiteral("counter staff");
    if (on == u"waiter")
        return QStringLiteral("waiting staff");
    if (on == u"driver")
        return QStringLiteral("delivery staff");
    // No section, an empty one or one not named above, such as "manager", falls back to the role.
    return onboardingRoleLabel(role).toLower();
}

QString inviteSentence(const MyInvite& invite) {
    return invitedOpening(invite.invitedBy) + QStringLiteral(" to join ") + invite.business +
           QStringLiteral(" as ") + inviteRoleWords(invite.role, invite.section) + QStringLiteral(".");
}

QString pendingInviteSentence(const InviteInfo& invite, bool wrongAccount) {
    const QString consequence =
        wrongAccount
            ? QStringLiteral(
                  "This invitation is for a different account and can’t be used with the current account.")
            : QStringLiteral("It will show in your account with your other businesses.");
    return invitedOpening(invite.invitedBy) + QStringLiteral(" to join ") + invite.business +
           QStringLiteral(" as ") + onboardingRoleLabel(invite.role).toLower() + QStringLiteral(". ") +
           consequence;
}

QString inviteSectionIcon(const std::optional<QString>& section) {
    if (!section || section->isEmpty())
        return QStringLiteral("sign_in_group_add");
    if (*section == u"manager")
        return QStringLiteral("receipt_long");
    if (*section == u"kitchen")
        return QStringLiteral("sign_in_kitchen_pot");
    if (*section == u"counter")
        return QStringLiteral("sign_in_point_of_sale");
    if (*section == u"waiter")
        return QStringLiteral("sign_in_room_service");
    // Whatever is left gets the scooter: "driver", but also a section this list doesn't know, so a
    // new section needs its own line above.
    return QStringLiteral("sign_in_scooter");
}

} // namespace brenvik
