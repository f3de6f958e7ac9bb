/*
 * Carries out control requests on the CloudState. Some methods pass straight through; those that
 * name an account look it up first, and an unknown one gives nullopt or false with nothing issued
 * or revoked. Link, browser and OAuth tokens take the link lifetime as it stands when they are
 * issued, so setLifetimes() has to come before them.
 */
#include "tools/standins/cloud/state_control.h"

#include "tools/standins/cloud/routes/verification.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

namespace cloud_standin {

namespace {

// The name is stored as the token's ref. There is no default case, so a compiler can warn about a
// new route left out; oauth leaves the switch and takes the final return.
const char* browserRouteName(BrowserRoute route) {
    switch (route) {
    case BrowserRoute::loginLink:
        return "link";
    case BrowserRoute::business:
        return "business";
    case BrowserRoute::oauth:
        break;
    }
    return "oauth";
}

// What a one-time token hands out with the sign-in it completes.
Json purchaseData(const Json& purchase) {
    // The result is an object in either case: a null purchase, or one of another type, gives {}
    // without the "purchase" member.
    Json data = Json::object();
    if (purchase.is_object())
        data["purchase"] = purchase;
    return data;
}

} // namespace

std::optional<QString> StateControl::accountId(const QString& account) {
    const std::optional<AccountRecord> found = _state.account(account);
    if (!found)
        return std::nullopt;
    return found->id;
}

void StateControl::reset() {
    _state.reset();
}

void StateControl::seed(const Json& fixture) {
    _state.seed(fixture);
}

qint64 StateControl::nowMs() const {
    return _state.nowMs();
}

void StateControl::advanceClock(qint64 seconds) {
    // The type carries the unit: 660 is passed as eleven minutes and cannot be taken for
    // milliseconds.
    _state.clock().advance(std::chrono::seconds(seconds));
}

Lifetimes StateControl::lifetimes() const {
    return _state.lifetimes();
}

void StateControl::setLifetimes(const Lifetimes& lifetimes) {
    _state.setLifetimes(lifetimes);
}

// nullopt means no such account; a known one answers with the store's count, which may be zero.
std::optional<int> StateControl::revokeAccount(const QString& account) {
    const std::optional<QString> id = accountId(account);
    if (!id)
        return std::nullopt;
    return _state.tokens().revokeAccount(*id);
}

// Revoking goes by id, so the raw token is looked up first. False covers both an unknown token and
// one for which nothing was revoked.
bool StateControl::revokeToken(const QString& rawToken) {
    const std::optional<TokenRecord> token = _state.tokens().find(rawToken);
    return token && _state.tokens().revoke(token->id) > 0;
}

std::optional<QString> StateControl::issueLoginLink(const QString& account, const Json& purchase) {
    const std::optional<QString> id = accountId(account);
    if (!id)
        return std::nullopt;
    return _state.tokens()
        .issue(TokenKind::loginLink,
               {.account = *id, .lifetimeSeconds = _state.lifetimes().link, .data = purchaseData(purchase)})
        .value;
}

bool StateControl::pendBrowserSignIn(const QString& account, BrowserRoute route, const Json& purchase) {
    const std::optional<QString> id = accountId(account);
    if (!id)
        return false;
    // The token's value is dropped here, unlike in issueLoginLink(): the caller learns only that a
    // sign-in is pending.
    _state.tokens().issue(TokenKind::browserSignIn, {.account = *id,
                                                     .ref = QLatin1String(browserRouteName(route)),
                                                     .lifetimeSeconds = _state.lifetimes().link,
                                                     .data = purchaseData(purchase)});
    return true;
}

std::optional<QString> StateControl::issueOAuthCode(const QString& account, const QString& verifier) {
    const std::optional<QString> id = accountId(account);
    if (!id)
        return std::nullopt;
    Json data = Json::object();
    // Only the challenge derived from the verifier is stored, not the verifier.
    data["challenge"] = platform::toStdString(verifierChallenge(verifier));
    return _state.tokens()
        .issue(TokenKind::oauth,
               {.account = *id, .lifetimeSeconds = _state.lifetimes().link, .data = std::move(data)})
        .value;
}

std::optional<PhoneChallenge> StateControl::issuePhoneChallenge(const QString& account) {
    const std::optional<AccountRecord> found = _state.account(account);
    if (!found)
        return std::nullopt;
    // A missing phone, or one that cannot be normalised, is passed as an empty string; the
    // challenge is still issued.
    return issueSignInChallenge(
        _state, found->id, found->phone ? normalisedPhone(*found->phone).value_or(QString()) : QString());
}

std::optional<DeviceCredential> StateControl::issueDeviceCredential(const QString& account) {
    const std::optional<QString> id = accountId(account);
    if (!id)
        return std::nullopt;
    // Qualified because the plain name would find this method itself, which takes one argument.
    return cloud_standin::issueDeviceCredential(_state, *id);
}

} // namespace cloud_standin
