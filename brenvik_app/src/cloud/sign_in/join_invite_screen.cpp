/*
 * Presents the session's invitations, the one opened by a link and those listed for the account,
 * and passes the person's choice back to the session. Texts and lists are worked out from the
 * session whenever they are asked for, so this class holds no copy that could go stale. Joining or
 * declining a listed invitation looks it up again by id and runs through runOnSession(). A nested
 * panel takes the e-mail code when invitations wait for a confirmed address, and rebuild() ties it
 * to the current session.
 */
#include "brenvik_app/src/cloud/sign_in/join_invite_screen.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/email_code.h"
#include "brenvik_app/src/cloud/sign_in/join_invite_decline.h"
#include "brenvik_app/src/cloud/sign_in/join_invite_texts.h"
#include "platform/async/start_guarded.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace brenvik {

JoinInviteScreenState::JoinInviteScreenState(QObject* parent)
    : OnboardingScreen(parent)
    , _confirm(new ConfirmEmailPanelState(this)) {}

// The panel is a child and outlives this body, so it is told first to ignore answers that arrive
// late.
JoinInviteScreenState::~JoinInviteScreenState() {
    _confirm->dispose();
}

QString JoinInviteScreenState::address() const {
    const CloudSession* on = session();
    return on && on->me() ? on->me()->account.email : QString();
}

// The link invitation has a place of its own, so entries for the same business are left out: with
// invitations from A and B and a link invitation from A, only B is listed. The match is by
// business name, not by id.
std::vector<MyInvite> JoinInviteScreenState::listed() const {
    const CloudSession* on = session();
    if (!on)
        return {};
    std::vector<MyInvite> shown;
    for (const MyInvite& invite : on->invites) {
        if (!on->inviteInfo || invite.business != on->inviteInfo->business)
            shown.push_back(invite);
    }
    return shown;
}

bool JoinInviteScreenState::hasPending() const {
    return session() && session()->inviteInfo.has_value();
}

// Letter case is ignored. Without a loaded account address() is empty, so an invitation that
// carries an address counts as the wrong account and joinPending() refuses it.
bool JoinInviteScreenState::wrongAccount() const {
    return hasPending() && session()->inviteInfo->email.toLower() != address().toLower();
}

QString JoinInviteScreenState::title() const {
    if (hasPending())
        return QStringLiteral("Join ") + session()->inviteInfo->business + QStringLiteral("?");
    const std::vector<MyInvite> invites = listed();
    // A single listed invitation is named, as in "Join B?"; with two or more, one name would not
    // fit them all.
    if (invites.size() == 1)
        return QStringLiteral("Join ") + invites.front().business + QStringLiteral("?");
    if (!invites.empty())
        return QStringLiteral("You’re invited");
    return QStringLiteral("Join a business");
}

QString JoinInviteScreenState::signedInLine() const {
    return QStringLiteral("Signed in as ") + address();
}

QString JoinInviteScreenState::pendingSentence() const {
    return hasPending() ? pendingInviteSentence(*session()->inviteInfo, wrongAccount()) : QString();
}

QString JoinInviteScreenState::joinLabel(const QString& business) const {
    return busy() ? QStringLiteral("Joining…") : QStringLiteral("Join ") + business;
}

QString JoinInviteScreenState::pendingJoinLabel() const {
    return hasPending() ? joinLabel(session()->inviteInfo->business) : QString();
}

QVariantList JoinInviteScreenState::invites() const {
    QVariantList shown;
    for (const MyInvite& invite : listed()) {
        shown.append(QVariantMap{{QStringLiteral("inviteId"), invite.id},
                                 {QStringLiteral("sentence"), inviteSentence(invite)},
                                 {QStringLiteral("icon"), inviteSectionIcon(invite.section)},
                                 {QStringLiteral("joinLabel"), joinLabel(invite.business)}});
    }
    return shown;
}

bool JoinInviteScreenState::showEmailConfirm() const {
    // Asks listed(), not the raw list: an invitation left out in favour of the link one does not
    // keep the panel hidden.
    return session() && session()->invitesWaitingForEmail && listed().empty();
}

QString JoinInviteScreenState::emailWaitText() const {
    return QStringLiteral("An invitation is waiting for ") + address() +
           QStringLiteral(". Confirm your email to see it and join.");
}

void JoinInviteScreenState::rebuild() {
    CloudSession* on = session();
    if (!on)
        return;
    // The panel's code check confirms the address and then looks for the invitation it held back.
    _confirm->startForSession(on, locale(), true);
    const QPointer<CloudSession> shown(on);
    // Has to come after startForSession(), which sets its own onCheck and would overwrite this
    // one. An exception from confirmEmail() skips the second request and reaches the panel as its
    // failure.
    _confirm->onCheck = [shown](QString code) -> QCoro::Task<void> {
        if (!shown)
            co_return;
        auto confirming = shown->confirmEmail(std::move(code));
        co_await std::move(confirming);
        // Tested again, as the session may have gone during the first await.
        if (!shown)
            co_return;
        auto checking = shown->checkInvitationsAgain();
        co_await std::move(checking);
    };
}

void JoinInviteScreenState::joinPending() {
    if (!hasPending() || wrongAccount())
        return;
    runOnSession([](CloudSession& on) { return on.joinPendingInvite(); });
}

// Returns a copy, as listed() builds a vector that ends with this call. An id no longer listed
// gives nullopt, and join() or decline() then does nothing.
std::optional<MyInvite> JoinInviteScreenState::listedInvite(const QString& inviteId) const {
    const std::vector<MyInvite> invites = listed();
    const auto invite = std::find_if(invites.begin(), invites.end(),
                                     [&](const MyInvite& shown) { return shown.id == inviteId; });
    if (invite == invites.end())
        return std::nullopt;
    return *invite;
}

void JoinInviteScreenState::join(const QString& inviteId) {
    if (std::optional<MyInvite> invite = listedInvite(inviteId))
        runOnSession([chosen = std::move(*invite)](CloudSession& on) { return on.acceptInvite(chosen); });
}

void JoinInviteScreenState::decline(const QString& inviteId) {
    if (std::optional<MyInvite> invite = listedInvite(inviteId))
        runOnSession([chosen = std::move(*invite)](CloudSession& on) { return declineInvite(on, chosen); });
}

void JoinInviteScreenState::checkAgain() {
    runOnSession([](CloudSession& on) { return on.checkInvitationsAgain(); });
}

void JoinInviteScreenState::later() {
    runOnSession([](CloudSession& on) { return on.skipPendingInvite(); });
}

} // namespace brenvik

#include "moc_join_invite_screen.cpp"
