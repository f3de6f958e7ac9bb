// The session's operations on the person's own business: creating it, the small workspace updates, the
// e-mail confirmation and the check after a payment.

#include "brenvik_app/src/cloud/session.h"

#include <utility>

namespace brenvik {

// Runs in three steps: the service creates the business, the preferences and optional company
// details follow, and enterCreated opens it. The mark is tested again after the waits, so a
// session that has moved on is not pulled into the new business.
QCoro::Task<void> CloudSession::createBusiness(NewBusiness business) {
    const Mark noted = mark();
    _notice.reset();
    const QString tradingName = business.tradingName.trimmed();
    CreateBusinessRequest request;
    request.name = tradingName;
    request.country = business.country;
    request.referralCode = _prefs.businessReferral();
    request.businessType = business.businessType;
    request.mcpFoodAllowed = business.customerConnectorAllowed;
    request.mcpBusinessAllowed = business.businessConnectorAllowed;

    // C++ does not allow co_await inside a catch handler, so the error is copied out and the
    // refusal, which needs further waits, is handled after the try block.
    std::optional<Workspace> created;
    std::optional<ApiException> refused;
    try {
        auto creating = _api->createBusiness(std::move(request));
        created = co_await std::move(creating);
    } catch (const ApiException& error) {
        refused = error;
    }
    if (!isCurrent(noted))
        co_return;

    if (refused) {
        const QString code = refused->code();
        const bool referred = _prefs.businessReferral().has_value();
        // Two refusals lead to the invite stage: the explicit referral code, and business_exists
        // while a referral is stored. The referral is kept on this path, since openInvitedBusiness
        // and createAnotherInvitedBusiness are the ones that forget it once the person has chosen.
        // business_exists without a referral goes on below instead.
        if (code == QStringLiteral("business_referral_existing_business") ||
            (code == QStringLiteral("business_exists") && referred)) {
            auto reload = reloadMe();
            co_await std::move(reload);
            _notice = refused->message();
            setStage(CloudStage::businessInvite);
            co_return;
        }
        if (code != QStringLiteral("business_exists"))
            throw *refused;
        // The person's existing business opens instead.
        auto forget = _prefs.setBusinessReferral(std::nullopt);
        co_await std::move(forget);
        if (!isCurrent(noted))
            co_return;
        // With no workspace to name, enterCreated reloads the person's list and leaves the choice
        // to chooseStage.
        auto enter = enterCreated(std::nullopt);
        co_await std::move(enter);
        co_return;
    }

    const QString id = created->id;
    // The business exists on the service by now. Both preferences are therefore written before the
    // mark is tested, so it is remembered as the tenant even when the session moves on meanwhile.
    auto forget = _prefs.setBusinessReferral(std::nullopt);
    co_await std::move(forget);
    auto choose = _prefs.setTenant(id);
    co_await std::move(choose);
    if (!isCurrent(noted))
        co_return;
    // The set-up flow can set the company number and legal name again: their refusal does not stop here.
    if (business.companyNumber && !business.companyNumber->isEmpty()) {
        try {
            auto company = _api->setPartnerCompany(id, *business.companyNumber);
            co_await std::move(company);
        } catch (const ApiException&) {
        }
        if (!isCurrent(noted))
            co_return;
    }
    const QString legalName = business.legalName.trimmed();
    if (!legalName.isEmpty()) {
        try {
            auto partner = _api->updatePartner(id, legalName, tradingName);
            co_await std::move(partner);
        } catch (const ApiException&) {
        }
        if (!isCurrent(noted))
            co_return;
    }
    if (_me) {
        auto draft = _prefs.setupPrefSet(_me->account.id, std::nullopt);
        co_await std::move(draft);
        if (!isCurrent(noted))
            co_return;
    }
    // Filled in after the last early return, so an abandoned creation leaves no set-up request
    // behind, and before enterCreated, which goes on to open the workspace.
    pendingLegalName = business.legalName;
    pendingSetup = PendingSetup{business.features, tradingName, business.businessKind};
    setupRequested = true;
    auto enter = enterCreated(std::move(created));
    co_await std::move(enter);
}

QCoro::Task<void> CloudSession::enterCreated(std::optional<Workspace> created) {
    if (_disposed)
        co_return;
    newBusiness = false;
    auto reload = reloadMe();
    co_await std::move(reload);
    // The entry from the reloaded list is preferred to the one in the creation answer. If the list
    // does not hold the new business yet, the creation answer itself is entered; with neither,
    // chooseStage decides.
    std::optional<Workspace> entering = created;
    if (created) {
        if (std::optional<Workspace> managed = managedWorkspace(created->id))
            entering = std::move(managed);
    }
    if (entering) {
        auto enter = enterWorkspace(std::move(*entering));
        co_await std::move(enter);
        co_return;
    }
    auto choose = chooseStage();
    co_await std::move(choose);
}

void CloudSession::openAddBusiness() {
    if (_disposed)
        return;
    // A stored referral changes the way in. A signed-out person is sent to sign in first, and
    // someone who already has a workspace gets the businessInvite stage. A signed-in person
    // without workspaces falls through to the ordinary addBusiness stage.
    if (_prefs.businessReferral()) {
        showSignIn = false;
        signUpWanted = false;
        if (!hasSignedIn()) {
            setStage(CloudStage::signedOut);
            return;
        }
        if (_me && !_me->workspaces.empty()) {
            setStage(CloudStage::businessInvite);
            return;
        }
    }
    dropModel();
    setStage(CloudStage::addBusiness);
}

QCoro::Task<void> CloudSession::setBusinessCountry(QString country) {
    // Choosing the country already set costs no request and no reload.
    if (!_workspace || _workspace->country == country)
        co_return;
    const Mark noted = mark(true);
    const QString id = _workspace->id;
    auto update = _api->setTenantCountry(id, std::move(country));
    co_await std::move(update);
    if (!isCurrent(noted))
        co_return;
    auto reload = reloadWorkspace(noted);
    co_await std::move(reload);
}

QCoro::Task<void> CloudSession::setBusinessUsesEnglish(bool value) {
    // The choice is stored per account and workspace, so both ids must be known, and it is stored
    // for businesses in IR only.
    if (!_me || _me->account.id.isEmpty() || !_workspace || _workspace->country != u"IR")
        co_return;
    // The session may be deleted while the preference is being stored. The guarded pointer turns
    // null in that case, so _disposed is read only on a living object.
    const QPointer<CloudSession> self(this);
    auto storing = _prefs.setBusinessEnglish(_me->account.id, _workspace->id, value);
    co_await std::move(storing);
    if (self && !self->_disposed)
        notifyListeners();
}

// The caller's mark must hold a workspace id, because it is dereferenced below without a test;
// setBusinessCountry and markTourDone take theirs with mark(true). Passing the mark in, rather
// than taking a new one, makes one check span both the update and the reload.
QCoro::Task<void> CloudSession::reloadWorkspace(Mark noted) {
    auto load = loadMe();
    Me fresh = co_await std::move(load);
    if (!isCurrent(noted))
        co_return;
    _me = std::move(fresh);
    // Looked up by the id in the mark. If the fresh list lacks that workspace, _workspace keeps
    // its earlier value while _me is already the new one.
    if (std::optional<Workspace> updated = managedWorkspace(*noted.workspaceId))
        _workspace = std::move(updated);
    notifyListeners();
}

QCoro::Task<void> CloudSession::markTourDone() {
    if (!_workspace)
        co_return;
    const Mark noted = mark(true);
    const QString id = _workspace->id;
    auto update = _api->setTourDone(id);
    co_await std::move(update);
    if (!isCurrent(noted))
        co_return;
    auto reload = reloadWorkspace(noted);
    co_await std::move(reload);
}

QCoro::Task<void> CloudSession::confirmEmail(QString code) {
    const Mark noted = mark();
    auto request = _api->confirmEmailCode(std::move(code));
    Account account = co_await std::move(request);
    if (!isCurrent(noted))
        co_return;
    std::optional<bool> ownsBusiness;
    int inviteCount = 0;
    if (_me) {
        ownsBusiness = _me->ownsBusiness;
        inviteCount = _me->inviteCount;
    }
    _me = Me::make(std::move(account), managedWorkspaces(), inviteCount, ownsBusiness, false);
    notifyListeners();
}

// Updates the stored billing for display only; connecting the model after a payment is left to
// checkPayment.
QCoro::Task<void> CloudSession::refreshBilling() {
    if (!_workspace)
        co_return;
    const Mark noted = mark(true);
    auto request = _api->billing(_workspace->id);
    Billing loaded = co_await std::move(request);
    if (!isCurrent(noted))
        co_return;
    _billing = std::move(loaded);
    notifyListeners();
}

// True means the business is no longer archived and its model has been connected. False covers an
// archived business, no open workspace and a session that moved on, so it does not by itself mean
// that the payment failed.
QCoro::Task<bool> CloudSession::checkPayment() {
    if (!_workspace)
        co_return false;
    const Mark noted = mark(true);
    auto request = _api->billing(_workspace->id);
    Billing loaded = co_await std::move(request);
    if (!isCurrent(noted))
        co_return false;
    // Read before the next line moves the billing away.
    const bool archived = loaded.isArchived();
    _billing = std::move(loaded);
    if (!archived) {
        connectModel();
        co_return true;
    }
    // The archived path changes no stage, so the new billing has to be announced here.
    notifyListeners();
    co_return false;
}

QCoro::Task<void> CloudSession::openFirstWorkspace() {
    if (_workspace) {
        // The open workspace is looked up again by id, so the current list entry is entered and
        // not the copy held here. A workspace missing from the list falls through to chooseStage.
        if (std::optional<Workspace> current = managedWorkspace(_workspace->id)) {
            auto enter = enterWorkspace(std::move(*current));
            co_await std::move(enter);
            co_return;
        }
    }
    auto choose = chooseStage();
    co_await std::move(choose);
}

} // namespace brenvik
