#pragma once

#include "platform/http/request.h"
#include "tools/standins/cloud/cloud_state.h"

#include <QString>

#include <initializer_list>

namespace cloud_standin {

// A spent refresh token presented again within this time is refused without ending the sign-in: two app
// instances sharing one stored sign-in may both try the token they read, and the slower one retries with
// the newer token the faster one stored. Later, a reuse means the token leaked: the whole sign-in ends.
constexpr qint64 kRefreshReuseGraceMs = 10'000;
constexpr qint64 kTrustedDeviceSeconds = 90 * 24 * 3600;
constexpr qint64 kDeviceCredentialSeconds = 365 * 24 * 3600;

struct SessionTokens {
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0;
    QString family;
};

// Who a bearer token speaks for.
struct Caller {
    AccountRecord account;
    TokenRecord token;
};

// A new sign-in (its own family) for the account.
SessionTokens startSession(CloudState& state, const QString& accountId);

// A device credential: a new sign-in of the account whose refresh token the device keeps, and a
// handle on it (its id) by which the credential is revoked, which ends that sign-in.
DeviceCredential issueDeviceCredential(CloudState& state, const QString& accountId);

// Spends a refresh token for a new pair of the same sign-in. Throws CloudError: 401 "unauthorized" for an
// unknown or revoked token, "token_expired", or "refresh_reused" for one already spent.
SessionTokens rotateRefresh(CloudState& state, const QString& refreshToken);

// The caller of a request with "Authorization: Bearer <access token>". Throws CloudError 401
// ("unauthorized", or "token_expired" unless expired tokens are allowed, which sign-out does).
enum class ExpiredToken { refused, allowed };
Caller requireBearer(CloudState& state, const platform::http::Request& request,
                     ExpiredToken expired = ExpiredToken::refused);

// The account of a one-time token that is still good (not used, revoked or expired); throws CloudError
// 401 "invalid_token" or "token_expired". The token is not spent here.
TokenRecord liveOneTimeToken(CloudState& state, TokenKind kind, const QString& value);

// The account of an active account id; throws CloudError 403 when it is disabled or gone.
AccountRecord activeAccount(CloudState& state, const QString& accountId);

// A signed-in member of the business a route names in its "{tenant}" segment (an id or a slug).
struct Member {
    Caller caller;
    MembershipRecord membership;
    const BusinessRecord& business() const { return membership.business; }
};

// Throws CloudError: 401 as requireBearer, 404 "not_found" for an unknown business, 403 "forbidden" for
// a caller who is not its member. A business's status does not matter here: a suspended or archived one
// still answers its member.
Member requireMember(CloudState& state, const platform::http::Request& request);
// Throws CloudError 403 "forbidden" unless the member holds one of the roles.
void requireRole(const Member& member, std::initializer_list<const char*> roles);
// Routes of a protected area call it first: an account whose fixture protects the area is refused 403
// {"error": {"code": "stepup_required", "message", "area", "methods", "phone"}} (the phone masked, null
// without one) until it is elevated (the control route "/_standin/step-up").
void requireStepUp(CloudState& state, const AccountRecord& account, const QString& area);
// A fresh token proves the person only when it is a live access token of the caller's account from a
// sign-in that started a few minutes ago: the app's own long-running sign-in does not count. Throws
// CloudError 403 "invalid_fresh_token" otherwise.
void requireFreshSignIn(CloudState& state, const Caller& caller, const QString& freshToken);

} // namespace cloud_standin
