/*
 * Carries a person from a stored or fresh sign-in to an open workspace. restore and finishSignUp
 * lead into afterSignIn, which loads the person, deals with invitations and hands over to
 * chooseStage; from there openWorkspace settles the section, and enterWorkspace checks suspension,
 * terms and billing before it connects the engine model. These steps share _me, _workspace,
 * _section, _billing and _stage, so the longer ones take a Mark and test it after an await before
 * they write. resetWorkspace advances the generation, which makes marks taken earlier stale.
 */
#include "brenvik_app/src/cloud/session.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/async/start_guarded.h"

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

// The API's hooks outlive nothing: each checks that the session is still there.
QCoro::Task<bool> stepUpVia(QPointer<CloudSession> session, StepUpChallenge challenge) {
    // With the session gone, the demand is answered as not confirmed.
    if (!session)
        co_return false;
    auto prompt = session->confirmStepUp(std::move(challenge));
    co_return co_await std::move(prompt);
}

// Passes true for typed, so a stored invite is accepted right after this sign-in instead of being
// offered first.
QCoro::Task<void> afterSignInVia(QPointer<CloudSession> session) {
    if (!session)
        co_return;
    auto load = session->afterSignIn(true);
    co_await std::move(load);
}

// A refusal that says the stored sign-in itself is no good; every other status may pass with a retry. A
// demand to confirm one's identity again is no verdict on the sign-in.
bool refusesSignIn(const ApiException& error) {
    // A 401, or a 403 with some other code, counts as a refusal; a 403 with "stepup_required" or a
    // 500 does not.
    if (error.status() == 403)
        return error.code() != QStringLiteral("stepup_required");
    return error.status() == 401;
}

// True when each section the person holds is the driver section. The empty check matters because
// all_of is true for an empty list, which would count a workspace without sections as
// drivers-only.
bool holdsDriversOnly(const Workspace& workspace, const QString& driver) {
    return workspace.isSectionOnly() && !workspace.sections.isEmpty() &&
           std::all_of(workspace.sections.begin(), workspace.sections.end(),
                       [&driver](const QString& section) { return section == driver; });
}

bool anyDriverSection(const std::vector<Workspace>& workspaces) {
    return std::any_of(workspaces.begin(), workspaces.end(),
                       [](const Workspace& workspace) { return workspace.hasDriverSection(); });
}

// Treats an empty text like a missing one. openWorkspace stores an empty string when no section is
// chosen, and this turns it back into "none" on reading.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString cloudStageName(CloudStage stage) {
    switch (stage) {
    case CloudStage::restoring:
        return QStringLiteral("restoring");
    case CloudStage::signedOut:
        return QStringLiteral("signedOut");
    case CloudStage::signupEmail:
        return QStringLiteral("signupEmail");
    case CloudStage::workspace:
        return QStringLiteral("workspace");
    case CloudStage::joinInvite:
        return QStringLiteral("joinInvite");
    case CloudStage::businessInvite:
        return QStringLiteral("businessInvite");
    case CloudStage::addBusiness:
        return QStringLiteral("addBusiness");
    case CloudStage::plans:
        return QStringLiteral("plans");
    case CloudStage::payment:
        return QStringLiteral("payment");
    case CloudStage::agreement:
        return QStringLiteral("agreement");
    case CloudStage::ready:
        return QStringLiteral("ready");
    }
    return QString();
}

QString CloudSession::suspendedNotice() {
    return QStringLiteral("This workspace is suspended. Please contact support.");
}

QString CloudSession::inviteExpiredNotice() {
    return QStringLiteral("This invitation has expired or was already used. Ask for a new one.");
}

QString CloudSession::emailNotConfirmedNotice() {
    return QStringLiteral("Your email isn\u2019t confirmed yet. Open the link we sent you, then try again.");
}

CloudSession::CloudSession(Auth& auth, std::unique_ptr<ControlApi> api, Prefs prefs)
    : CloudSession(auth, std::move(api), std::move(prefs), Options{}) {}

CloudSession::CloudSession(Auth& auth, std::unique_ptr<ControlApi> api, Prefs prefs, Options options)
    : _auth(auth)
    , _api(std::move(api))
    , _prefs(std::move(prefs))
    , _options(std::move(options))
    , _signIn(*_api, auth, auth.accounts(), _prefs) {
    // Filled in here so that _options.modelFactory is set whichever constructor was used.
    if (!_options.modelFactory)
        _options.modelFactory = defaultModelFactory();
    attachAuth(_auth, *_api);
    // The hooks capture a guarded pointer rather than this, so one that runs after the session is
    // destroyed finds null.
    const QPointer<CloudSession> self(this);
    _api->stepUp = [self](StepUpChallenge challenge) { return stepUpVia(self, std::move(challenge)); };
    // The request that met the demand fails with its own error; the terms check only moves the stage.
    _api->onAgreementRequired = [self](const ApiException&) {
        if (self)
            platform::startGuarded(self, self->checkTerms(), [](std::exception_ptr) {});
    };
    _api->onWalletBlocked = [self](const ApiException&) {
        if (self)
            self->setWalletBlocked(true);
    };
    _signIn.afterSignIn = [self] { return afterSignInVia(self); };
    // This listener captures the bare this, so it has to be removed before the session goes;
    // dispose and the destructor both see to that.
    _authListener = _auth.addListener([this] { authChanged(); });
}

CloudSession::~CloudSession() {
    _disposed = true;
    // The id is 0 once dispose has removed the listener, so it is not removed twice.
    if (_authListener)
        _auth.removeListener(_authListener);
}

void CloudSession::setWalletBlocked(bool blocked) {
    // Listeners hear of a change only, so repeated hook calls with the flag already set stay
    // silent.
    if (_walletBlocked == blocked)
        return;
    _walletBlocked = blocked;
    if (!_disposed)
        notifyListeners();
}

QString CloudSession::workspaceId() const {
    return _workspace ? _workspace->id : QString();
}

QString CloudSession::workspaceName() const {
    return _workspace ? _workspace->name : QString();
}

CloudSession::Mark CloudSession::mark(bool forWorkspace) {
    Mark noted;
    noted.self = this;
    noted.generation = _generation;
    // The workspace id comes from _workspace at this moment, so workspace work has to set
    // _workspace before it takes its mark. With no workspace the mark checks the generation alone.
    if (forWorkspace && _workspace)
        noted.workspaceId = _workspace->id;
    return noted;
}

bool CloudSession::isCurrent(const Mark& mark) {
    const CloudSession* session = mark.self.data();
    if (!session || session->_disposed || session->_generation != mark.generation)
        return false;
    // Switching to another workspace leaves the generation as it was, so the id is compared too. A
    // mark for workspace A fails once B is current, even with equal generations.
    if (mark.workspaceId && (!session->_workspace || session->_workspace->id != *mark.workspaceId))
        return false;
    return true;
}

// Notifies even when the stage stays the same. Callers set _notice, _section and the like
// beforehand, so that listeners see them together with the stage.
void CloudSession::setStage(CloudStage stage) {
    _stage = stage;
    if (!_disposed)
        notifyListeners();
}

bool CloudSession::hasSignedIn() const {
    return _auth.tokens().has_value();
}

QCoro::Task<std::optional<QString>> CloudSession::freshAccessToken() {
    auto token = _auth.freshAccessToken();
    co_return co_await std::move(token);
}

// The workspaces in which the person holds more than driver sections; empty until Me is loaded.
std::vector<Workspace> CloudSession::managedWorkspaces() const {
    std::vector<Workspace> managed;
    if (!_me)
        return managed;
    const QString driver = _teamScope.driverSection();
    for (const Workspace& workspace : _me->workspaces) {
        if (!holdsDriversOnly(workspace, driver))
            managed.push_back(workspace);
    }
    return managed;
}

// Applies the same filter as managedWorkspaces, so an unknown id and a drivers-only workspace both
// give none.
std::optional<Workspace> CloudSession::managedWorkspace(const QString& id) const {
    if (!_me)
        return std::nullopt;
    const QString driver = _teamScope.driverSection();
    for (const Workspace& workspace : _me->workspaces) {
        if (workspace.id == id && !holdsDriversOnly(workspace, driver))
            return workspace;
    }
    return std::nullopt;
}

// ---- Start-up and sign-in.

QCoro::Task<void> CloudSession::restore() {
    const Mark noted = mark();
    if (_prefs.invite()) {
        auto lookup = lookupPendingInvite();
        co_await std::move(lookup);
        if (!isCurrent(noted))
            co_return;
    }

    // A link the app-link handler kept while no session existed.
    std::optional<EmailLink> link = std::exchange(pendingSignInLink(), std::nullopt);
    // The exchange has already emptied the pending slot, so a link of another kind is dropped here
    // and not kept for later.
    if (link && link->kind != EmailLinkKind::signIn)
        link.reset();
    if (link && link->error) {
        _notice = signInErrorText(*link->error);
    } else if (link) {
        std::optional<ApiException> refused;
        try {
            auto signIn = _signIn.signInWithToken(link->token);
            co_await std::move(signIn);
        } catch (const ApiException& error) {
            refused = error;
        }
        // Without a refusal the link has signed the person in, and the stored sign-in must not be
        // restored over it.
        if (!isCurrent(noted) || !refused)
            co_return;
        // A missing authenticator code keeps the link token for a second try and ends the start-up
        // below. Other refusals leave a notice and go on to the stored sign-in.
        if (refused->code() == QStringLiteral("totp_required"))
            _signIn.pendingTotpToken = link->token;
        else
            _notice = refused->message();
        // The authenticator code is asked first; an older stored sign-in must not take its place.
        if (_signIn.pendingTotpToken) {
            setStage(CloudStage::signedOut);
            co_return;
        }
    }

    // With nothing stored the keeper's restore sends no request and leaves the tokens empty.
    std::optional<ApiException> failed;
    try {
        auto restoring = _auth.restore();
        co_await std::move(restoring);
        if (!isCurrent(noted))
            co_return;
        if (!_auth.tokens()) {
            setStage(CloudStage::signedOut);
            co_return;
        }
        auto load = afterSignIn(false);
        co_await std::move(load);
    } catch (const ApiException& error) {
        // Only noted here, because C++ forbids co_await inside a catch block and clearing the
        // sign-in has to wait.
        failed = error;
    }
    // A failure that comes after the session moved on (a sign-out, another sign-in) is no news: clearing
    // the sign-in now could throw away the one that replaced it.
    if (!failed || !isCurrent(noted))
        co_return;
    // Only a refusal of the sign-in itself forgets it: an outage or a server error at start-up keeps the
    // stored tokens for the next start.
    if (refusesSignIn(*failed)) {
        auto clear = clearSignIn();
        co_await std::move(clear);
        // clearSignIn has advanced the generation, so isCurrent(noted) would be false by now; all
        // that is left to ask is whether the session still exists.
        if (!noted.self)
            co_return;
    } else {
        _notice = failed->message();
    }
    setStage(CloudStage::signedOut);
}

QCoro::Task<void> CloudSession::finishSignUp() {
    auto load = afterSignIn(true);
    co_await std::move(load);
}

// Loads the person, then picks the next stage. With a stored invite the two modes part: at
// start-up (typed false) the invite is shown in joinInvite and the person decides, while after a
// typed sign-in it is accepted at once. Failures of the person's reload reach the caller, and
// reloadMe throws SessionStateError if the session moved on.
QCoro::Task<void> CloudSession::afterSignIn(bool typed) {
    const Mark noted = mark();
    auto first = reloadMe();
    co_await std::move(first);
    auto forget = forgetForeignTenant();
    co_await std::move(forget);
    if (!isCurrent(noted))
        co_return;
    const std::optional<QString> token = _prefs.invite();
    if (token && !typed) {
        auto again = reloadMe();
        co_await std::move(again);
        // restore may have looked the invite up before the sign-in; a second lookup is made only
        // if that left no details.
        if (!inviteInfo) {
            auto lookup = lookupPendingInvite();
            co_await std::move(lookup);
            if (!isCurrent(noted))
                co_return;
        }
        // Read again instead of using token, since the stored invite may have changed during the
        // awaits above.
        if (_prefs.invite()) {
            auto listing = loadInvites();
            co_await std::move(listing);
            if (!isCurrent(noted))
                co_return;
            setStage(CloudStage::joinInvite);
            co_return;
        }
    }
    if (token && typed) {
        auto accept = acceptInviteToken(*token);
        co_await std::move(accept);
        if (!isCurrent(noted))
            co_return;
    }
    if (token) {
        // The new membership shows.
        auto joined = reloadMe();
        co_await std::move(joined);
    }
    // _me is set here: reloadMe either stored a value or threw.
    _auth.accountSignedIn(_me->account);
    auto listing = loadInvites();
    co_await std::move(listing);
    if (!isCurrent(noted))
        co_return;
    // Someone in the middle of adding a business is not diverted to open invitations.
    if (!newBusiness && hasInvitesToShow()) {
        setStage(CloudStage::joinInvite);
        co_return;
    }
    auto choose = chooseStage();
    co_await std::move(choose);
}

// Asks for the person and brings the per-account records into line before handing the result back.
// The mark is tested after each await, so an answer for a person who has since signed out reaches
// neither the outbox, the driver history nor the preferences.
QCoro::Task<Me> CloudSession::loadMe() {
    const Mark noted = mark();
    std::optional<Me> answered;
    try {
        auto request = _api->me();
        answered = co_await std::move(request);
    } catch (const ApiException&) {
        // A refusal that comes after a sign-out speaks of the sign-in that is gone.
        if (!isCurrent(noted))
            throw SessionStateError();
        throw;
    }
    if (!isCurrent(noted))
        throw SessionStateError();
    Me fresh = std::move(*answered);
    const QString accountId = fresh.account.id;
    // Runs before reloadMe stores the new _me, so the outbox already points at this account when
    // _me changes.
    if (claimOutbox)
        claimOutbox(accountId);
    // The previous list counts as well: if _me still had a driver section and the fresh answer has
    // none, the history is updated once more and can take in the loss.
    const bool drivers = anyDriverSection(fresh.workspaces) || (_me && anyDriverSection(_me->workspaces));
    if (drivers && driverHistory) {
        auto history = driverHistory(accountId, fresh.workspaces);
        co_await std::move(history);
    }
    if (!isCurrent(noted))
        throw SessionStateError();
    std::vector<Prefs::Workspace> wording;
    wording.reserve(fresh.workspaces.size());
    for (const Workspace& workspace : fresh.workspaces)
        wording.push_back({workspace.id, workspace.slug, workspace.language});
    auto record = _prefs.saveBusinessPersian(accountId, std::move(wording));
    co_await std::move(record);
    if (!isCurrent(noted))
        throw SessionStateError();
    co_return fresh;
}

QCoro::Task<void> CloudSession::reloadMe() {
    auto load = loadMe();
    // Held in a local first, so a failed load leaves the previous _me in place.
    Me fresh = co_await std::move(load);
    _me = std::move(fresh);
}

QCoro::Task<void> CloudSession::forgetForeignTenant() {
    const std::optional<QString> remembered = _prefs.tenant();
    if (!remembered || !_me)
        co_return;
    // The remembered value may be an id or a slug, so both are compared, as chooseStage does.
    const bool theirs = std::any_of(_me->workspaces.begin(), _me->workspaces.end(), [&](const Workspace& w) {
        return w.id == *remembered || w.slug == *remembered;
    });
    if (!theirs)
        co_await _prefs.setTenant(std::nullopt);
}

QCoro::Task<bool> CloudSession::enterManaged(QString id) {
    // Reloads first, because the wanted workspace may be newer than the list in _me.
    auto reload = reloadMe();
    co_await std::move(reload);
    const std::optional<Workspace> managed = managedWorkspace(id);
    if (!managed)
        co_return false;
    auto enter = enterWorkspace(*managed);
    co_await std::move(enter);
    co_return true;
}

// ---- Choosing and entering a workspace.

QCoro::Task<void> CloudSession::chooseStage() {
    // A business referral comes first, but only for someone who already belongs to a workspace;
    // without one they go on to addBusiness.
    if (_prefs.businessReferral() && _me && !_me->workspaces.empty()) {
        setStage(CloudStage::businessInvite);
        co_return;
    }
    const std::vector<Workspace> managed = managedWorkspaces();
    if (managed.empty()) {
        setStage(CloudStage::addBusiness);
        co_return;
    }
    const std::optional<QString> remembered = _prefs.tenant();
    const auto find = [&managed](auto fits) { return std::find_if(managed.begin(), managed.end(), fits); };
    auto pick = managed.end();
    // Tries the remembered workspace, then the first one owned, then the first one administered,
    // then the first in the list. With member A, admin B and owner C and nothing remembered, C is
    // chosen; if A is remembered, A wins. managed is not empty here, so the last fallback is
    // valid.
    if (remembered)
        pick =
            find([&remembered](const Workspace& w) { return w.id == *remembered || w.slug == *remembered; });
    if (pick == managed.end())
        pick = find([](const Workspace& w) { return w.isOwner(); });
    if (pick == managed.end())
        pick = find([](const Workspace& w) { return w.isAdmin(); });
    if (pick == managed.end())
        pick = managed.begin();
    const Workspace chosen = *pick;
    auto open = openWorkspace(chosen, nonEmpty(_prefs.section(chosen.id)));
    co_await std::move(open);
}

std::optional<QString> CloudSession::sectionOnlyFallback(const Workspace& workspace,
                                                         const QStringList& staff) const {
    const std::optional<QString> remembered = nonEmpty(_prefs.section(workspace.id));
    // A remembered section counts only while it is still among the staff sections, as access may
    // have changed since it was stored.
    if (remembered && staff.contains(*remembered))
        return remembered;
    if (!staff.isEmpty())
        return staff.first();
    return workspace.section;
}

// Opens a workspace in the asked section. A section outside the staff sections is dropped: a
// section-only person then gets a fallback, others get none, which means the whole business.
QCoro::Task<void> CloudSession::openWorkspace(Workspace workspace, std::optional<QString> section) {
    if (_disposed)
        co_return;
    const QStringList staff = _teamScope.staffSections(workspace);
    std::optional<QString> chosen = _teamScope.pick(std::move(section));
    if (chosen && !staff.contains(*chosen))
        chosen.reset();
    if (!chosen && workspace.isSectionOnly())
        chosen = sectionOnlyFallback(workspace, staff);

    // Worked out before _workspace is overwritten below; afterwards the ids would match for any
    // workspace.
    const bool same = _workspace && _workspace->id == workspace.id && _stage == CloudStage::ready && _model;
    _workspace = workspace;
    _section = chosen;
    const Mark noted = mark(true);
    // No section is stored as an empty string, which nonEmpty reads back as none.
    auto remember = _prefs.setSection(workspace.id, chosen.value_or(QString()));
    co_await std::move(remember);
    if (!isCurrent(noted))
        co_return;
    // The workspace is already open with its model, so a change of section skips the terms,
    // billing and connection steps. Setting ready again serves to tell the listeners.
    if (same) {
        auto tenant = _prefs.setTenant(workspace.id);
        co_await std::move(tenant);
        if (isCurrent(noted))
            setStage(CloudStage::ready);
        co_return;
    }
    // keepSection is true because the section was settled above; otherwise enterWorkspace would
    // derive it from the preferences again.
    auto enter = enterWorkspace(std::move(workspace), true);
    co_await std::move(enter);
}

// Makes the workspace current and takes it through its checks in order: suspended stops in stage
// workspace, unaccepted terms stop in takeTerms, and an archived billing stops an owner or admin
// in stage payment. Passing them all leads to connectModel. Request failures reach the caller,
// except a member's billing failure.
QCoro::Task<void> CloudSession::enterWorkspace(Workspace workspace, bool keepSection) {
    if (_disposed)
        co_return;
    if (!keepSection) {
        const QStringList staff = _teamScope.staffSections(workspace);
        const std::optional<QString> remembered = nonEmpty(_prefs.section(workspace.id));
        if (remembered && staff.contains(*remembered))
            _section = remembered;
        else if (workspace.isSectionOnly())
            _section = sectionOnlyFallback(workspace, staff);
        else
            _section.reset();
    }
    _notice.reset();
    _workspace = workspace;
    const Mark noted = mark(true);
    const QString id = workspace.id;
    // Stored ahead of the checks, so a workspace that stops at one of them is still the remembered
    // one next time.
    auto tenant = _prefs.setTenant(id);
    co_await std::move(tenant);
    if (!isCurrent(noted))
        co_return;
    if (workspace.isSuspended()) {
        _notice = suspendedNotice();
        setStage(CloudStage::workspace);
        co_return;
    }

    auto termsRequest = _api->termsStatus(id);
    BusinessTermsStatus status = co_await std::move(termsRequest);
    // The order matters: takeTerms stores its argument, so a late answer has to be turned away
    // before it is called.
    if (!isCurrent(noted) || !takeTerms(std::move(status)))
        co_return;

    if (!workspace.isAdmin()) {
        // A member's page works without billing; only an owner or admin must see its failure.
        newBusiness = false;
        std::optional<Billing> loaded;
        try {
            auto request = _api->billing(id);
            loaded = co_await std::move(request);
        } catch (const ApiException&) {
            loaded.reset();
        }
        if (!isCurrent(noted))
            co_return;
        // Assigned even when the request failed, so the billing of a workspace open before does
        // not linger.
        _billing = std::move(loaded);
        connectModel();
        co_return;
    }
    auto request = _api->billing(id);
    Billing loaded = co_await std::move(request);
    if (!isCurrent(noted))
        co_return;
    // Read before the move on the next line, which leaves loaded without a dependable value.
    const bool archived = loaded.isArchived();
    _billing = std::move(loaded);
    newBusiness = false;
    if (archived)
        setStage(CloudStage::payment);
    else
        connectModel();
}

void CloudSession::chooseWorkspace() {
    dropModel();
    setStage(CloudStage::workspace);
}

// Clears what belongs to the person and their workspace. It does not set a stage, so callers such
// as signOut and restore do that afterwards. _walletBlocked and the stored tokens stay untouched.
void CloudSession::resetWorkspace() {
    // Needs the account id, so it has to come before _me is reset below.
    if (_me) {
        // Not awaited: the reset itself must not wait for the disk.
        auto forget = _prefs.setupPrefSet(_me->account.id, std::nullopt);
        platform::startGuarded(nullptr, std::move(forget));
    }
    // Turns away answers still on their way: a mark noted at generation 4 is no longer current
    // once this makes it 5.
    ++_generation;
    terms.reset();
    _notice.reset();
    showSignIn = false;
    signUpWanted = false;
    pendingSetup.reset();
    pendingLegalName.reset();
    setupRequested = false;
    invites.clear();
    invitesWaitingForEmail = false;
    invitesSkipped = false;
    stepUpSettings.reset();
    elevatedUntil.reset();
    // Passing none stops the outbox from pointing at the account that is leaving.
    if (claimOutbox)
        claimOutbox(std::nullopt);
    _me.reset();
    _workspace.reset();
    _section.reset();
    _billing.reset();
    newBusiness = false;
    dropModel();
}

// ---- Signing out.

QCoro::Task<void> CloudSession::signOut() {
    const QPointer<CloudSession> self(this);
    std::optional<QString> accountId;
    // Copied now, because resetWorkspace clears _me.
    if (_me)
        accountId = _me->account.id;
    resetWorkspace();
    // Kept by value: signing out finishes even when the session is gone meanwhile.
    Prefs prefs = _prefs;
    // A reference to the Auth itself, which outlives the session, so the later steps need no
    // member access through this.
    Auth& auth = _auth;
    if (accountId) {
        // resetWorkspace starts the same write without waiting; here it is awaited, so it has
        // ended before the sign-out goes on.
        auto forget = prefs.setupPrefSet(*accountId, std::nullopt);
        co_await std::move(forget);
    }
    auto tenant = prefs.setTenant(std::nullopt);
    co_await std::move(tenant);
    auto out = auth.signOut();
    co_await std::move(out);
    if (self)
        self->setStage(CloudStage::signedOut);
}

QCoro::Task<void> CloudSession::signOutEverywhere() {
    const QPointer<CloudSession> self(this);
    std::optional<QString> email;
    if (_me)
        email = _me->account.email;
    // Taken before the first await for the same reason as in signOut: the session may be gone when
    // the request returns.
    AccountStore& accounts = _auth.accounts();
    // Comes first, so if the request throws, nothing local has changed and the person stays signed
    // in on this device.
    auto logout = _api->logoutAll();
    co_await std::move(logout);
    if (email) {
        auto untrust = accounts.trust(*email, std::nullopt);
        co_await std::move(untrust);
    }
    if (!self)
        co_return;
    auto out = signOut();
    co_await std::move(out);
}

QCoro::Task<void> CloudSession::clearSignIn() {
    // Advances the generation, so a caller cannot use a mark it took earlier to see whether it may
    // go on. The stage is left to the caller.
    resetWorkspace();
    Auth& auth = _auth;
    auto clear = auth.clearTokens(std::nullopt);
    co_await std::move(clear);
}

void CloudSession::resumeSetup() {
    setupRequested = true;
    if (!_disposed)
        notifyListeners();
}

QCoro::Task<void> CloudSession::openTransferredBusiness(QString tenantId) {
    auto enter = enterManaged(std::move(tenantId));
    const bool entered = co_await std::move(enter);
    // enterManaged has stored a fresh _me without telling anyone, so listeners are told here when
    // no stage change does it.
    if (!entered)
        notifyListeners();
}

void CloudSession::authChanged() {
    // Only the loss of the tokens matters here; a renewal that leaves tokens in place changes
    // nothing.
    if (_auth.tokens())
        return;
    // While restoring, restore itself decides the stage, and when signed out there is nothing left
    // to leave.
    if (_stage == CloudStage::restoring || _stage == CloudStage::signedOut)
        return;
    dropModel();
    // An existing notice is replaced only if the ending came with a message.
    if (_auth.endedMessage())
        _notice = _auth.endedMessage();
    setStage(CloudStage::signedOut);
}

void CloudSession::dispose() {
    if (_disposed)
        return;
    // Set before the rest, so that marks count as stale and setStage no longer notifies while the
    // parts below are taken down.
    _disposed = true;
    // The exchange leaves 0 behind, which tells the destructor that the listener is already gone.
    if (_authListener)
        _auth.removeListener(std::exchange(_authListener, 0));
    dropModel();
    platform::Notifier::dispose();
}

} // namespace brenvik

#include "moc_session.cpp"
