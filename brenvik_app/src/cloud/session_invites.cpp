// The session's way into a business it was invited to: the stored invitation token, the person's
// invitation list, the business referral and the business terms.

#include "brenvik_app/src/cloud/session.h"

#include "brenvik_app/src/cloud/auth.h"

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

// A token the service does not know or will not take: keeping it would retry it at every start.
bool spoilsToken(const ApiException& error) {
    // For example, a 404 drops the token, while a 503 with some other code keeps it for a later
    // try.
    return error.code() == QStringLiteral("invalid_invite") || error.status() == 400 || error.status() == 404;
}

} // namespace

QCoro::Task<void> CloudSession::lookupPendingInvite() {
    const std::optional<QString> token = _prefs.invite();
    if (!token)
        co_return;
    const Mark noted = mark();
    std::optional<InviteInfo> info;
    bool unanswered = false;
    try {
        auto request = _api->inviteInfo(*token);
        info = co_await std::move(request);
    } catch (const ApiException&) {
        unanswered = true;
    }
    if (!isCurrent(noted))
        co_return;
    // Three outcomes are told apart. A failed request leaves the token stored for another lookup,
    // an answer without an invitation forgets it, and a found invitation keeps it. inviteInfo is
    // replaced in each case, so after a failed request it is empty.
    const bool unknown = !unanswered && !info;
    inviteInfo = std::move(info);
    if (unknown) {
        auto forget = _prefs.setInvite(std::nullopt);
        co_await std::move(forget);
        if (!isCurrent(noted))
            co_return;
    }
    notifyListeners();
}

// Stores the joined tenant and forgets the token on success, or leaves the refusal's message in
// _notice. False is also the answer when the session moved on, so a caller tests its own mark
// before reading false as a refusal, as joinPendingInvite does.
QCoro::Task<bool> CloudSession::acceptInviteToken(QString token) {
    const Mark noted = mark();
    QString tenant;
    std::optional<ApiException> refused;
    try {
        auto request = _api->acceptInviteToken(token);
        tenant = co_await std::move(request);
    } catch (const ApiException& error) {
        refused = error;
    }
    if (!isCurrent(noted))
        co_return false;
    if (!refused) {
        // joinPendingInvite reads this preference back to find the business that was just joined.
        auto choose = _prefs.setTenant(tenant);
        co_await std::move(choose);
        auto forget = _prefs.setInvite(std::nullopt);
        co_await std::move(forget);
        if (!isCurrent(noted))
            co_return false;
        inviteInfo.reset();
        co_return true;
    }
    _notice = refused->message();
    // Other refusals leave the token and inviteInfo in place, so the person can try to join again.
    if (spoilsToken(*refused)) {
        inviteInfo.reset();
        auto forget = _prefs.setInvite(std::nullopt);
        co_await std::move(forget);
    }
    co_return false;
}

QCoro::Task<void> CloudSession::loadInvites() {
    const Mark noted = mark();
    InviteList list;
    try {
        auto request = _api->invites();
        list = co_await std::move(request);
    } catch (const ApiException&) {
        // A failed listing is not reported: the earlier invites and waiting flag simply stay.
        co_return;
    }
    if (!isCurrent(noted))
        co_return;
    invites = std::move(list.invites);
    // Both must hold: the address is unverified and invitations are waiting for it.
    invitesWaitingForEmail = list.unverified && list.waiting;
}

bool CloudSession::hasInvitesToShow() const {
    // Once skipped, invitations stay hidden here even while the list still holds some.
    if (invitesSkipped)
        return false;
    return !invites.empty() || invitesWaitingForEmail;
}

QCoro::Task<void> CloudSession::acceptPendingInvite(QString token) {
    const Mark noted = mark();
    // Stored first because lookupPendingInvite reads the token from the preferences, and so that
    // it is still there after a sign-in.
    auto keep = _prefs.setInvite(std::move(token));
    co_await std::move(keep);
    if (!isCurrent(noted))
        co_return;
    auto lookup = lookupPendingInvite();
    co_await std::move(lookup);
    // While the session is still restoring, the token is stored and looked up but the stage is
    // left alone.
    if (!isCurrent(noted) || _stage == CloudStage::restoring)
        co_return;
    // The lookup removes a token the service does not know, so a missing token here means an
    // expired invitation. After a failed request it is still stored and the flow goes on.
    if (!_prefs.invite()) {
        _notice = inviteExpiredNotice();
        notifyListeners();
        co_return;
    }
    if (!_auth.tokens()) {
        // Joined once the person has signed in.
        setStage(CloudStage::signedOut);
        co_return;
    }
    dropModel();
    auto reload = reloadMe();
    co_await std::move(reload);
    setStage(CloudStage::joinInvite);
}

QCoro::Task<void> CloudSession::showInvitations() {
    dropModel();
    _notice.reset();
    const Mark noted = mark();
    // loadInvites swallows an ApiException, so the stage still opens then, with the list held
    // before.
    auto listing = loadInvites();
    co_await std::move(listing);
    if (isCurrent(noted))
        setStage(CloudStage::joinInvite);
}

QCoro::Task<void> CloudSession::skipPendingInvite() {
    const Mark noted = mark();
    auto forget = _prefs.setInvite(std::nullopt);
    co_await std::move(forget);
    if (!isCurrent(noted))
        co_return;
    inviteInfo.reset();
    // Set before moving on, so hasInvitesToShow answers false from here.
    invitesSkipped = true;
    _notice.reset();
    if (!_me) {
        auto load = afterSignIn();
        co_await std::move(load);
        co_return;
    }
    auto open = openFirstWorkspace();
    co_await std::move(open);
}

QCoro::Task<void> CloudSession::checkInvitationsAgain() {
    const Mark noted = mark();
    auto reload = reloadMe();
    co_await std::move(reload);
    auto listing = loadInvites();
    co_await std::move(listing);
    if (!isCurrent(noted))
        co_return;
    // Says why the list is empty: invitations exist, but they wait for the address to be
    // confirmed.
    if (invites.empty() && invitesWaitingForEmail)
        _notice = emailNotConfirmedNotice();
    notifyListeners();
}

// Tries the stored token, reloads the account and the invitations, and then picks the stage. The
// reload comes after the acceptance so that the new business can appear among the managed
// workspaces searched below.
QCoro::Task<void> CloudSession::joinPendingInvite() {
    const Mark noted = mark();
    const std::optional<QString> token = _prefs.invite();
    _notice.reset();
    bool accepted = false;
    if (token) {
        auto accept = acceptInviteToken(*token);
        accepted = co_await std::move(accept);
        if (!isCurrent(noted))
            co_return;
    }
    auto reload = reloadMe();
    co_await std::move(reload);
    auto listing = loadInvites();
    co_await std::move(listing);
    if (!isCurrent(noted))
        co_return;

    const std::optional<QString> remembered = _prefs.tenant();
    std::optional<Workspace> pick;
    if (remembered) {
        for (const Workspace& workspace : managedWorkspaces()) {
            // The remembered tenant may match a workspace by its id or by its slug.
            if (workspace.id == *remembered || workspace.slug == *remembered) {
                pick = workspace;
                break;
            }
        }
    }
    // A match alone is not enough: without an acceptance the remembered tenant is an earlier one,
    // not the business from this invitation.
    if (accepted && pick) {
        auto enter = enterWorkspace(*pick);
        co_await std::move(enter);
        co_return;
    }
    // The token outlives a refusal that spoilsToken does not match, such as a 503, and the person
    // stays with the invitation. After a spoiled token, no token at all, or an acceptance whose
    // workspace is not listed, the workspace stage follows.
    if (!accepted && _prefs.invite())
        setStage(CloudStage::joinInvite);
    else
        setStage(CloudStage::workspace);
}

// The id must not refer to an element of invites, since remove_if moves elements while it is still
// comparing. acceptInvite passes the id of its own copy.
void CloudSession::dropInvite(const QString& inviteId) {
    invites.erase(std::remove_if(invites.begin(), invites.end(),
                                 [&inviteId](const MyInvite& invite) { return invite.id == inviteId; }),
                  invites.end());
    if (!_disposed)
        notifyListeners();
}

QCoro::Task<void> CloudSession::acceptInvite(MyInvite invite) {
    const Mark noted = mark();
    _notice.reset();
    QString tenant;
    std::optional<ApiException> withdrawn;
    try {
        auto request = _api->acceptInvite(invite.id);
        tenant = co_await std::move(request);
    } catch (const ApiException& error) {
        // A 404 means the invitation is gone, which is handled below as a normal outcome. Other
        // errors go to the caller and leave the list untouched.
        if (error.status() != 404)
            throw;
        withdrawn = error;
    }
    if (!isCurrent(noted))
        co_return;
    // Accepted or withdrawn, the invitation can no longer be answered, so it leaves the list in
    // both cases.
    dropInvite(invite.id);
    if (withdrawn) {
        _notice = withdrawn->message();
        // The person stays on the invitation stage as long as something is left there: another
        // invitation, a looked-up token or one waiting for the e-mail confirmation.
        if (!invites.empty() || inviteInfo || invitesWaitingForEmail) {
            setStage(CloudStage::joinInvite);
            co_return;
        }
        auto open = openFirstWorkspace();
        co_await std::move(open);
        co_return;
    }
    auto enter = enterManaged(tenant);
    const bool entered = co_await std::move(enter);
    if (entered)
        co_return;
    auto choose = chooseStage();
    co_await std::move(choose);
}

// ---- The business referral.

QCoro::Task<bool> CloudSession::forgetReferral() {
    const Mark noted = mark();
    auto forget = _prefs.setBusinessReferral(std::nullopt);
    co_await std::move(forget);
    co_return isCurrent(noted);
}

QCoro::Task<void> CloudSession::openInvitedBusiness() {
    auto forget = forgetReferral();
    const bool same = co_await std::move(forget);
    if (!same)
        co_return;
    auto choose = chooseStage();
    co_await std::move(choose);
}

QCoro::Task<void> CloudSession::createAnotherInvitedBusiness() {
    auto forget = forgetReferral();
    const bool same = co_await std::move(forget);
    if (!same)
        co_return;
    const bool owns = _me && std::any_of(_me->workspaces.begin(), _me->workspaces.end(),
                                         [](const Workspace& workspace) { return workspace.isOwner(); });
    // An owner starts the other business from a new sign-in.
    if (owns) {
        auto out = signOut();
        co_await std::move(out);
        co_return;
    }
    setStage(CloudStage::addBusiness);
}

// ---- The business terms.

QCoro::Task<void> CloudSession::checkTerms() {
    // Nothing is asked again while the agreement stage is already showing.
    if (_disposed || !_workspace || _stage == CloudStage::agreement)
        co_return;
    const Mark noted = mark(true);
    auto request = _api->termsStatus(_workspace->id);
    BusinessTermsStatus status = co_await std::move(request);
    if (isCurrent(noted))
        takeTerms(std::move(status));
}

// Keeps the status and, when the terms are not accepted, drops the model before showing the
// agreement, so the link to the engine does not stay in use behind it. The result lets a caller
// know whether it may go on.
bool CloudSession::takeTerms(BusinessTermsStatus status) {
    // Copied out before the status is moved into terms.
    const bool accepted = status.accepted;
    terms = std::move(status);
    if (!accepted) {
        dropModel();
        setStage(CloudStage::agreement);
    }
    return accepted;
}

} // namespace brenvik
