/*
 * Signs an account in with a password, requests a sign-in link, or creates an account, then
 * carries the session as far as it can go. Password sign-in and sign-up both take a mark first,
 * send their request, and pass the returned tokens to keepSignedIn, which stores them. Only after
 * that do they go on to finishSignUp, and sign-up first settles its invitation, workspace and
 * referral. Since the session may move on during a wait, the mark is checked again after waits,
 * and a stale one ends the work with SessionStateError.
 */
#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

namespace brenvik {

namespace {

// The invitation a sign-up may use: only one sent to the address typed, whatever its letter case.
std::optional<QString> inviteFor(const std::optional<InviteInfo>& invite, const QString& email) {
    // Only the invitation's address is trimmed here, so the caller passes one that is already
    // trimmed. With no invitation the test stops before reading it.
    if (!invite || invite->email.trimmed().compare(email, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return invite->token;
}

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

// Stores the address first and the tokens second, checking the mark before and after both writes.
// A throw from the last check comes when both writes are already done; it keeps the caller from
// continuing, but does not undo them.
QCoro::Task<void> CloudSession::keepSignedIn(Mark noted, QString email, Tokens tokens) {
    if (!isCurrent(noted))
        throw SessionStateError();
    auto remember = saveLastEmail(_prefs, email);
    co_await std::move(remember);
    if (!isCurrent(noted))
        throw SessionStateError();
    auto keep = _auth.setTokens(std::move(tokens));
    co_await std::move(keep);
    if (!isCurrent(noted))
        throw SessionStateError();
}

QCoro::Task<void> CloudSession::signInWithPassword(QString email, QString password,
                                                   std::optional<QString> totp, bool trustDevice) {
    const Mark noted = mark();
    // The store belongs to Auth, which outlives the session: the device's records stay right even when the
    // session has gone by the time the answer comes.
    AccountStore& accounts = _auth.accounts();
    const QString address = email.trimmed();
    auto keptLookup = accounts.trustedTokenFor(address);
    const std::optional<QString> kept = co_await std::move(keptLookup);
    auto knownLookup = accounts.trustedTokens(address);
    const QStringList known = co_await std::move(knownLookup);
    if (!isCurrent(noted))
        throw SessionStateError();

    DeviceTrust device;
    // Sends at most maxTrustedTokens from the front of the list; a shorter list goes whole.
    device.deviceTokens = known.mid(0, AccountStore::maxTrustedTokens);
    device.trustDevice = trustDevice;
    std::optional<SignedIn> answered;
    std::optional<ApiException> refused;
    try {
        auto request = _api->login(address, std::move(password), device, std::nullopt, std::move(totp));
        answered = co_await std::move(request);
    } catch (const ApiException& error) {
        // The refusal is carried out of the handler because co_await is not allowed inside a catch
        // block, and forgetting the token has to be awaited. Other kinds of exception go straight
        // to the caller.
        refused = error;
    }
    if (refused) {
        // The service no longer honours the token it gave this device: asking with it again is useless.
        if (refused->code() == QStringLiteral("totp_required") && kept) {
            auto forget = accounts.trust(address, std::nullopt);
            co_await std::move(forget);
        }
        throw *refused;
    }
    // Recorded before keepSignedIn, whose checks may throw: the device's new token is kept even
    // when the session has moved on.
    if (answered->trustedDevice) {
        auto trust = accounts.trust(answered->account.email, answered->trustedDevice);
        co_await std::move(trust);
    }
    auto keep = keepSignedIn(noted, address, answered->tokens);
    co_await std::move(keep);
    auto finish = finishSignUp();
    co_await std::move(finish);
}

QCoro::Task<void> CloudSession::sendSignInLink(QString email) {
    auto request = _api->signInLink(email.trimmed());
    co_await std::move(request);
}

QCoro::Task<void> CloudSession::signUp(SignUpDetails details) {
    const Mark noted = mark();
    const QString address = details.email.trimmed();
    // Decided once, before the request: the same result fills the request and later tells whether
    // the stored invitation was used up.
    const std::optional<QString> invite = inviteFor(inviteInfo, address);

    SignUpRequest request;
    request.email = address;
    request.password = std::move(details.password);
    request.phone = std::move(details.phone);
    // A company of blanks only is sent as none, not as an empty text.
    request.company = trimmedOrNone(details.company);
    request.country = std::move(details.country);
    request.businessReferralCode = _prefs.businessReferral();
    request.invite = invite;
    request.foodConnectorAllowed = details.foodConnectorAllowed;
    request.businessConnectorAllowed = details.businessConnectorAllowed;
    auto sending = _api->signup(std::move(request));
    const SignedIn signedIn = co_await std::move(sending);
    auto keep = keepSignedIn(noted, address, signedIn.tokens);
    co_await std::move(keep);

    // Reached only once the tokens are stored, so a refused sign-up leaves the invitation in
    // place. An invitation for another address counts as none here: it stays stored and the
    // account is treated as a new business.
    if (invite) {
        inviteInfo.reset();
        auto forget = _prefs.setInvite(std::nullopt);
        co_await std::move(forget);
    } else {
        // Finishing the sign-up then goes past the invitations stage.
        newBusiness = true;
    }
    if (!isCurrent(noted))
        throw SessionStateError();

    // The new workspace is saved as the chosen one before reloadMe runs. The referral code is
    // dropped only when the answer brought a workspace; otherwise it stays in the preferences.
    if (signedIn.workspace) {
        auto choose = _prefs.setTenant(signedIn.workspace->id);
        co_await std::move(choose);
        if (!isCurrent(noted))
            throw SessionStateError();
        auto forget = _prefs.setBusinessReferral(std::nullopt);
        co_await std::move(forget);
        if (!isCurrent(noted))
            throw SessionStateError();
    }

    auto reload = reloadMe();
    co_await std::move(reload);
    // An unconfirmed address ends this call at the signupEmail stage, without running
    // finishSignUp.
    if (!_me->account.emailVerified) {
        setStage(CloudStage::signupEmail);
        co_return;
    }
    auto finish = finishSignUp();
    co_await std::move(finish);
}

} // namespace brenvik
