#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// base64url (no padding) of SHA-256 over the verifier's UTF-8 bytes: what an S256 challenge must be.
QString pkceChallengeOf(const QString& verifier);

// The token endpoint ("/oauth/token"): a code with its PKCE verifier, or a refresh token, for a one-hour
// access token and a new single-use refresh token.
QCoro::Task<void> publicToken(AppServer& server, platform::http::Request request, SiteReply reply);

} // namespace harlune
