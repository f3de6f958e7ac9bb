#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/public_mcp/oauth_form.h"
#include "platform/http/request.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace harlune {

class AppServer;

// An authorization request that passed every check.
struct AuthorizationRequest {
    QString challenge{};
    QString client{};
    QString clientName{};
    QString redirect{};
    QString state{};
    bool team = false;
};

// Checks the parameters of an authorization request, in a fixed order; each failure is an AppDataError
// with the sentence the page shows.
AuthorizationRequest publicAuthorizeRequest(AppServer& server, const OAuthParams& params);

// The consent token that ties a consent form to one request of one site: HMAC-SHA256 of the request's
// client, redirect, challenge, state and audience, keyed with a label of its own, the app id and the
// server secret, in base64url without padding.
QString publicCsrf(AppServer& server, const AuthorizationRequest& request);

// The "who" object of the person signed in on the site for the audience: an active staff member for the
// team, a customer otherwise; none when nobody is.
QCoro::Task<std::optional<Json>> publicSignedInWho(AppServer& server, platform::http::Request request,
                                                   bool team);

// `registered` (a redirect URI that passed registration) with its own query parameters, one value a
// name, and `added` set over them.
QString redirectWith(const QString& registered, const QList<QPair<QString, QString>>& added);

// The authorization endpoint ("/oauth/authorize"): the consent page for any method but POST; a POST
// carries the decision.
QCoro::Task<void> publicAuthorize(AppServer& server, platform::http::Request request, SiteReply reply);

} // namespace harlune
