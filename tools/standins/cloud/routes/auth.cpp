// Sign-in and token routes: renewal, sign-out, the one-time completions, the stream ticket and the
// device credential.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sign_in.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

Response authOkAnswer() {
    return Response::json(Json{{"ok", true}});
}

// A browser sign-in finished at the cloud for this route, waiting for the app.
TokenRecord authPendingBrowserSignIn(CloudState& state, const char* route) {
    std::optional<TokenRecord> pending =
        state.tokens().firstPending(TokenKind::browserSignIn, QLatin1String(route));
    if (!pending)
        throw CloudError(401, QStringLiteral("invalid_signin"),
                         QStringLiteral("No sign-in is waiting for this device. Please start again."));
    return std::move(*pending);
}

Response authRefresh(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const SessionTokens pair = rotateRefresh(state, requiredText(body, "refreshToken"));
    Json answer = Json::object();
    answer["accessToken"] = platform::toStdString(pair.accessToken);
    answer["refreshToken"] = platform::toStdString(pair.refreshToken);
    answer["expiresIn"] = pair.expiresIn;
    return Response::json(answer);
}

Response authLogout(CloudState& state, const Request& request) {
    (void)bodyObject(request);
    // An expired access token still names the sign-in to end.
    const Caller caller = requireBearer(state, request, ExpiredToken::allowed);
    state.tokens().revokeFamily(caller.token.family);
    return authOkAnswer();
}

Response authLogoutAll(CloudState& state, const Request& request) {
    (void)bodyObject(request);
    const Caller caller = requireBearer(state, request);
    state.tokens().revokeAccount(caller.account.id);
    return authOkAnswer();
}

Response authOauthComplete(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const std::optional<QString> code = optionalText(body, "code");
    const std::optional<QString> verifier = optionalText(body, "verifier");
    const DeviceFields device = readDeviceFields(body);
    if (!code || code->isEmpty()) {
        if (verifier)
            throw badRequest(QStringLiteral("\"verifier\" comes only with \"code\"."), "verifier");
        return Response::json(
            finishSignIn(state, authPendingBrowserSignIn(state, "oauth"), device, AnswerKeys::camelCase));
    }
    const TokenRecord grant = liveOneTimeToken(state, TokenKind::oauth, *code);
    const std::string challenge = platform::toStdString(verifierChallenge(verifier.value_or(QString())));
    if (grant.data.value("challenge", std::string()) != challenge)
        throw CloudError(400, QStringLiteral("invalid_verifier"),
                         QStringLiteral("This sign-in was started somewhere else. Please start again."));
    return Response::json(finishSignIn(state, grant, device, AnswerKeys::camelCase));
}

Response authLoginLinkConfirm(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const std::optional<QString> token = optionalText(body, "token");
    if (optionalBool(body, "confirm") != true)
        throw badRequest(QStringLiteral("\"confirm\" must be true."), "confirm");
    const DeviceFields device = readDeviceFields(body);
    const TokenRecord link = token && !token->isEmpty()
                                 ? liveOneTimeToken(state, TokenKind::loginLink, *token)
                                 : authPendingBrowserSignIn(state, "link");
    return Response::json(finishSignIn(state, link, device, AnswerKeys::camelCase));
}

Response authBusinessBrowserComplete(CloudState& state, const Request& request) {
    const DeviceFields device = readDeviceFields(bodyObject(request));
    return Response::json(
        finishSignIn(state, authPendingBrowserSignIn(state, "business"), device, AnswerKeys::camelCase));
}

Response authPhoneConfirm(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const QString challengeToken = requiredText(body, "challenge_token");
    const QString code = requiredText(body, "code");
    DeviceFields device;
    device.totp = optionalText(body, "totp");
    const TokenRecord challenge = liveOneTimeToken(state, TokenKind::phoneChallenge, challengeToken);
    if (challenge.data.value("codeHash", std::string()) != platform::toStdString(secretHash(code.trimmed())))
        throw CloudError(400, QStringLiteral("invalid_code"),
                         QStringLiteral("That code didn't work. Check the text message and try again."));
    return Response::json(finishSignIn(state, challenge, device, AnswerKeys::snakeCase));
}

Response authStreamTicket(CloudState& state, const Request& request) {
    (void)bodyObject(request);
    const Caller caller = requireBearer(state, request);
    const qint64 lifetime = state.lifetimes().ticket;
    const IssuedToken ticket = state.tokens().issue(
        TokenKind::streamTicket,
        {.account = caller.account.id, .family = caller.token.family, .lifetimeSeconds = lifetime});
    Json answer = Json::object();
    answer["ticket"] = platform::toStdString(ticket.value);
    answer["expiresIn"] = lifetime;
    return Response::json(answer);
}

Response authDeleteDeviceCredential(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const std::optional<TokenRecord> credential =
        state.tokens().byRef(TokenKind::deviceCredential, request.param(QStringLiteral("id")));
    if (!credential || credential->account != caller.account.id)
        throw notFound();
    // Revoking the credential ends the sign-in it stood for.
    state.tokens().revokeFamily(credential->family);
    return authOkAnswer();
}

} // namespace

void addAuthRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    const auto post = [&](const char* path, Response (*answer)(CloudState&, const Request&)) {
        routes.add("POST", QLatin1String(path),
                   [s, answer](const Request& request) { return answer(*s, request); });
    };
    post("/api/auth/refresh", authRefresh);
    post("/api/auth/logout", authLogout);
    post("/api/auth/logout-all", authLogoutAll);
    post("/api/auth/oauth/complete", authOauthComplete);
    post("/api/auth/login-link/confirm", authLoginLinkConfirm);
    post("/api/auth/business-browser/complete", authBusinessBrowserComplete);
    post("/api/auth/phone/confirm", authPhoneConfirm);
    post("/api/auth/stream-ticket", authStreamTicket);
    routes.add("DELETE", QStringLiteral("/api/auth/device-credential/{id}"),
               [s](const Request& request) { return authDeleteDeviceCredential(*s, request); });
}

} // namespace cloud_standin
