/*
 * Starts and renews sign-ins and guards requests. A sign-in is a family: every access and refresh
 * token descending from it carries the same family id, so revoking the family ends them together.
 * Requests pass from the bearer token to the account, then to the membership and its role, and
 * each guard throws a CloudError instead of returning a failure. Token and account state is read
 * from CloudState on each call, so changes there take effect on the next request.
 */
#include "tools/standins/cloud/sessions.h"

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/secrets.h"

namespace cloud_standin {

namespace {

// How long after its sign-in started a fresh sign-in still proves the person.
constexpr qint64 kFreshSignInMs = 10 * 60'000;

// Both tokens share the family, but only the refresh token records which one it replaced; a first
// sign-in passes no predecessor.
SessionTokens issuePair(CloudState& state, const QString& accountId, const QString& family,
                        std::optional<qint64> rotatedFrom) {
    const Lifetimes& lifetimes = state.lifetimes();
    TokenStore& tokens = state.tokens();
    SessionTokens pair;
    pair.accessToken =
        tokens
            .issue(TokenKind::access,
                   {.account = accountId, .family = family, .lifetimeSeconds = lifetimes.access})
            .value;
    NewToken refresh{.account = accountId, .family = family, .lifetimeSeconds = lifetimes.refresh};
    refresh.rotatedFrom = rotatedFrom;
    pair.refreshToken = tokens.issue(TokenKind::refresh, std::move(refresh)).value;
    pair.expiresIn = lifetimes.access;
    pair.family = family;
    return pair;
}

CloudError refreshReused() {
    return CloudError(401, QStringLiteral("refresh_reused"),
                      QStringLiteral("This sign-in was already renewed. Please sign in again."));
}

QString bearerToken(const platform::http::Request& request) {
    const QByteArray field = request.header("authorization").trimmed();
    static const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The field is already trimmed, so a scheme with nothing after it is shorter than the seven
    // characters of "bearer " and yields an empty token. The scheme matches in any case: "Bearer
    // abc" gives "abc".
    if (field.size() <= scheme.size() || field.left(scheme.size()).toLower() != scheme)
        return {};
    return QString::fromLatin1(field.mid(scheme.size()).trimmed());
}

} // namespace

AccountRecord activeAccount(CloudState& state, const QString& accountId) {
    std::optional<AccountRecord> account = state.account(accountId);
    if (!account || account->status != QLatin1String("active"))
        throw CloudError(403, QStringLiteral("account_disabled"),
                         QStringLiteral("This account can't sign in."));
    return std::move(*account);
}

SessionTokens startSession(CloudState& state, const QString& accountId) {
    return issuePair(state, accountId, randomId(), std::nullopt);
}

DeviceCredential issueDeviceCredential(CloudState& state, const QString& accountId) {
    DeviceCredential credential;
    // One transaction covers the session and its handle, so a failure between them doesn't leave a
    // refresh token that no credential id can reach. The handle joins the session's family, and
    // the session's access token is not passed on.
    state.file().transaction([&] {
        credential.id = randomId();
        const SessionTokens session = startSession(state, accountId);
        credential.refreshToken = session.refreshToken;
        // The credential itself is only a handle on that sign-in; its own secret is never handed out.
        state.tokens().issue(TokenKind::deviceCredential, {.account = accountId,
                                                           .family = session.family,
                                                           .ref = credential.id,
                                                           .lifetimeSeconds = kDeviceCredentialSeconds});
    });
    return credential;
}

SessionTokens rotateRefresh(CloudState& state, const QString& refreshToken) {
    TokenStore& tokens = state.tokens();
    const std::optional<TokenRecord> presented = tokens.find(TokenKind::refresh, refreshToken);
    if (!presented || presented->revoked)
        throw unauthorized();
    const qint64 now = state.nowMs();
    // Reuse is tested before expiry, so a spent token that has since expired still counts as
    // reuse. For a token used at 100000 ms, presenting it at 110000 is only refused; at 110001 the
    // whole family is revoked as well.
    if (presented->usedMs) {
        if (now - *presented->usedMs > kRefreshReuseGraceMs)
            tokens.revokeFamily(presented->family);
        throw refreshReused();
    }
    if (presented->expiredAt(now))
        throw tokenExpired();
    const std::optional<AccountRecord> account = state.account(presented->account);
    if (!account || account->status != QLatin1String("active"))
        throw unauthorized();
    SessionTokens pair;
    state.file().transaction([&] {
        // The lookup above ran outside this transaction, so marking decides who gets the new pair:
        // if it fails, the exception leaves before any token is issued.
        if (!tokens.markUsed(presented->id))
            throw refreshReused();
        pair = issuePair(state, presented->account, presented->family, presented->id);
    });
    return pair;
}

// The account is looked up on every request, so one that is no longer active is refused even while
// its access token is live. Allowing expired tokens skips the expiry test only; revoked tokens are
// still refused.
Caller requireBearer(CloudState& state, const platform::http::Request& request, ExpiredToken expired) {
    const QString value = bearerToken(request);
    std::optional<TokenRecord> token = state.tokens().find(TokenKind::access, value);
    if (!token || token->revoked)
        throw unauthorized();
    if (expired == ExpiredToken::refused && token->expiredAt(state.nowMs()))
        throw tokenExpired();
    std::optional<AccountRecord> account = state.account(token->account);
    if (!account || account->status != QLatin1String("active"))
        throw unauthorized();
    return Caller{std::move(*account), std::move(*token)};
}

TokenRecord liveOneTimeToken(CloudState& state, TokenKind kind, const QString& value) {
    std::optional<TokenRecord> token = state.tokens().find(kind, value);
    // Use and revocation are tested before expiry, so a token both spent and expired answers
    // "invalid_token". Spending is left to the caller, as finishSignIn does with markUsed.
    if (!token || token->revoked || token->usedMs)
        throw CloudError(401, QStringLiteral("invalid_token"),
                         QStringLiteral("This sign-in link or code is no longer valid. Please start again."));
    if (token->expiredAt(state.nowMs()))
        throw CloudError(401, QStringLiteral("token_expired"),
                         QStringLiteral("This sign-in link or code has expired. Please start again."));
    return std::move(*token);
}

Member requireMember(CloudState& state, const platform::http::Request& request) {
    Caller caller = requireBearer(state, request);
    const QString tenant = request.param(QStringLiteral("tenant"));
    std::optional<MembershipRecord> membership = state.membership(caller.account.id, tenant);
    // The business is looked up only to choose the answer: 404 when it doesn't exist, 403 when it
    // does but the caller has no membership.
    if (!membership) {
        if (!state.business(tenant))
            throw notFound();
        throw forbidden();
    }
    return Member{std::move(caller), std::move(*membership)};
}

// One matching role is enough; an empty list refuses everybody.
void requireRole(const Member& member, std::initializer_list<const char*> roles) {
    for (const char* role : roles) {
        if (member.membership.role == QLatin1String(role))
            return;
    }
    throw forbidden();
}

void requireStepUp(CloudState& state, const AccountRecord& account, const QString& area) {
    // An account without step-up, or whose areas don't include this one, passes without being
    // elevated.
    if (!stepUpOn(account) || !account.stepUpAreas || !account.stepUpAreas->contains(area))
        return;
    // Elevation ends at the stored moment itself: equal times already need a new confirmation.
    if (account.elevatedUntilMs && *account.elevatedUntilMs > state.nowMs())
        return;
    Json methods = Json::array();
    for (const QString& method : stepUpMethods(account))
        methods.push_back(platform::toStdString(method));
    Json extra = Json::object();
    extra["area"] = platform::toStdString(area);
    extra["methods"] = std::move(methods);
    extra["phone"] = account.phone ? Json(platform::toStdString(maskedPhone(*account.phone))) : Json();
    throw CloudError(403, QStringLiteral("stepup_required"), QStringLiteral("Confirm it’s you to go on."),
                     std::move(extra));
}

void requireFreshSignIn(CloudState& state, const Caller& caller, const QString& freshToken) {
    const CloudError refused(403, QStringLiteral("invalid_fresh_token"),
                             QStringLiteral("That sign-in can't confirm this. Please sign in again."));
    const std::optional<TokenRecord> token = state.tokens().find(TokenKind::access, freshToken);
    // The family must differ from the caller's own, so the token that authorizes the request, or a
    // renewal of it, can't also serve as the fresh proof.
    if (!token || token->revoked || token->expiredAt(state.nowMs()) || token->account != caller.account.id ||
        token->family.isEmpty() || token->family == caller.token.family)
        throw refused;
    // The age is that of the family's earliest token, because renewal keeps the family. A sign-in
    // begun at minute 0 and renewed at minute 9 is refused at minute 11, though its access token
    // is only two minutes old.
    const std::optional<QVariantList> started =
        state.file().row("SELECT min(created_ms) FROM tokens WHERE family = ?", {token->family});
    if (!started || started->at(0).isNull() || state.nowMs() - started->at(0).toLongLong() > kFreshSignInMs)
        throw refused;
}

} // namespace cloud_standin
