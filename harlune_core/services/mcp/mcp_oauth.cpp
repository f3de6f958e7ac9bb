/*
 * Obtains and renews OAuth tokens for MCP servers with the authorization-code flow and PKCE.
 * signIn() takes the endpoints from a preset or from discovery, starts the callback server,
 * settles on a client id, sends the user to the browser and trades the returned code for tokens.
 * refresh() later trades the refresh token for new ones without the user. Both build a new state
 * with tokenState() and then copy client, endpoint, resource and preset into it, because the
 * caller stores the result as a whole. signIn() reports failure by throwing, while refresh()
 * returns nothing.
 */
#include "harlune_core/services/mcp/mcp_oauth.h"

#include "harlune_core/services/mcp/mcp_auth_error.h"
#include "harlune_core/services/mcp/oauth_callback_server.h"
#include "harlune_core/services/mcp/oauth_form.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cmath>

namespace harlune {

namespace {

// The URL-safe alphabet without padding, which PKCE prescribes for the code challenge and which
// needs no escaping in a query.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// A missing field, a value that is no string and an empty string all give nullopt, so callers need
// no separate test for empty text.
std::optional<QString> textOf(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        return std::nullopt;
    return platform::stringOf(*found);
}

// An endpoint taken from outside metadata: only web addresses are ever contacted or opened.
std::optional<QString> webEndpoint(const Json& metadata, const char* key) {
    std::optional<QString> text = textOf(metadata, key);
    if (!text || webOrigin(QUrl(*text)).isEmpty())
        return std::nullopt;
    return text;
}

platform::http::ClientRequest formPost(const QString& url, const OAuthFields& fields) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setHeader("Accept", "application/json");
    request.body = formEncode(fields);
    // The body holds a code or refresh token: never follow a redirect elsewhere with it.
    request.carriesCredentials = true;
    return request;
}

// Valid JSON that is no object, such as an array or a bare string, counts as unreadable too.
std::optional<Json> objectOf(const QByteArray& body) {
    std::optional<Json> json = platform::parseJson(body);
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

} // namespace

McpOAuth::McpOAuth(std::shared_ptr<platform::http::HttpClient> client, OpenLink openUrl)
    : _client(std::move(client))
    , _openUrl(std::move(openUrl))
    , _clock(&platform::systemClock()) {}

// The text is longer than `bytes`: 48 bytes give 64 characters, and 16 bytes give 22 once the two
// padding signs are left off. The bytes come from the system's random source, as these values must
// not be predictable.
QString McpOAuth::randomText(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toBase64(kBase64Url));
}

McpAuthState McpOAuth::tokenState(const Json& answer, std::optional<QString> earlierRefresh) const {
    McpAuthState state;
    state.accessToken = textOf(answer, "access_token");
    state.refreshToken = textOf(answer, "refresh_token");
    // A server may answer a refresh without a new refresh token; the earlier one then stays in
    // use. After a sign-in there is no earlier one to fall back on.
    if (!state.refreshToken)
        state.refreshToken = std::move(earlierRefresh);
    if (answer.is_object()) {
        // The lifetime is turned into a point in time, with fractions of a second cut off: 3599.7
        // counts as 3599 s and adds 3599000 ms to the present. Without a numeric lifetime no
        // expiry is set.
        const auto expires = answer.find("expires_in");
        if (expires != answer.end() && expires->is_number())
            state.expiresAt = _clock->nowMs() + qint64(std::floor(expires->get<double>())) * 1000;
    }
    return state;
}

// Registers a public client: it has no secret, hence "none" as the authentication method, and
// proves itself with the PKCE verifier instead. The client id is tied to the redirect address
// given here.
QCoro::Task<QString> McpOAuth::registerClient(const Json& metadata, QString redirectUri) {
    const std::optional<QString> endpoint = webEndpoint(metadata, "registration_endpoint");
    if (!endpoint)
        throw McpAuthError(QStringLiteral(
            "This server needs a pre-registered app. Use \u201CAPI key or token\u201D instead."));
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(*endpoint);
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(
        platform::dumpJson(Json{{"client_name", "Harlune"},
                                {"redirect_uris", Json::array({platform::toStdString(redirectUri)})},
                                {"grant_types", Json::array({"authorization_code", "refresh_token"})},
                                {"response_types", Json::array({"code"})},
                                {"token_endpoint_auth_method", "none"}}));
    const platform::http::ClientResponse response = co_await _client->send(std::move(request));
    // Servers answer a registration with 200 or 201. Any other status, an unreadable body and a
    // missing id all end in the same error.
    const std::optional<QString> clientId =
        (response.status == 200 || response.status == 201)
            ? textOf(objectOf(response.body).value_or(Json()), "client_id")
            : std::nullopt;
    if (!clientId)
        throw McpAuthError(
            QStringLiteral("Could not register with the sign-in server (%1).").arg(response.status));
    co_return *clientId;
}

QCoro::Task<McpAuthState> McpOAuth::signIn(QString address, std::optional<QString> challenge,
                                           McpAuthState prior) {
    McpDiscovery found;
    // A preset takes the place of discovery, so `address` and `challenge` go unused with it.
    if (prior.preset) {
        found.as = *prior.preset;
        found.scope = textOf(*prior.preset, "scope");
    } else {
        found = co_await discover(address, challenge);
    }
    const std::optional<QString> authorize = webEndpoint(found.as, "authorization_endpoint");
    const std::optional<QString> tokenEndpoint = webEndpoint(found.as, "token_endpoint");
    if (!authorize || !tokenEndpoint)
        throw McpAuthError(QStringLiteral("The server\u2019s sign-in details are incomplete."));
    const QString clientSecret = prior.presetText("client_secret");

    // Closed on every way out of this function, failures included.
    OAuthCallbackServer callback;
    // Listening comes before the client id is settled, because the redirect address is needed both
    // to judge an earlier registration and to make a new one.
    callback.listen(_callbackPorts);
    const QString redirectUri = callback.redirectUri();

    // The preset's client id comes first, then the one registered earlier, then a new
    // registration. An earlier id is reused only for the same redirect address: if the callback
    // now has another address than the one registered, a new client is registered.
    QString clientId = prior.presetText("client_id");
    if (clientId.isEmpty() && prior.clientId && !prior.clientId->isEmpty() &&
        prior.redirectUri == redirectUri)
        clientId = *prior.clientId;
    if (clientId.isEmpty())
        clientId = co_await registerClient(found.as, redirectUri);

    // Only the hash of the verifier travels through the browser; the verifier itself goes to the
    // token endpoint with the code. Someone who sees the redirect alone cannot redeem the code.
    // Its 64 characters lie within the 43 to 128 that PKCE allows.
    const QString verifier = randomText(48);
    const QString codeChallenge = QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64(kBase64Url));
    const QString state = randomText(16);
    // Set before the browser opens, so that the expected value is in place when the redirect
    // arrives.
    callback.expectState(state);

    OAuthFields query{{QStringLiteral("response_type"), QStringLiteral("code")},
                      {QStringLiteral("client_id"), clientId},
                      {QStringLiteral("redirect_uri"), redirectUri},
                      {QStringLiteral("code_challenge"), codeChallenge},
                      {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                      {QStringLiteral("state"), state}};
    if (found.scope && !found.scope->isEmpty())
        query.append({QStringLiteral("scope"), *found.scope});
    if (found.resource)
        query.append({QStringLiteral("resource"), *found.resource});
    if (prior.preset) {
        const auto params = prior.preset->find("params");
        if (params != prior.preset->end() && params->is_object()) {
            // The preset's extra parameters go into the browser address only, not into the token
            // request. Values that are not strings are written as JSON, so true becomes "true".
            for (const auto& [name, value] : params->items())
                setField(query, platform::toQString(name),
                         value.is_string() ? platform::stringOf(value) : platform::dumpJsonQ(value));
        }
    }
    co_await _openUrl(withQuery(QUrl(*authorize), query).toString(QUrl::FullyEncoded));
    const QString code = co_await callback.code(_callbackWait);

    // The redirect address and client id must be the same as in the browser request, or the server
    // refuses the code.
    OAuthFields exchange{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                         {QStringLiteral("code"), code},
                         {QStringLiteral("redirect_uri"), redirectUri},
                         {QStringLiteral("client_id"), clientId}};
    if (!clientSecret.isEmpty())
        exchange.append({QStringLiteral("client_secret"), clientSecret});
    exchange.append({QStringLiteral("code_verifier"), verifier});
    if (found.resource)
        exchange.append({QStringLiteral("resource"), *found.resource});
    const platform::http::ClientResponse response =
        co_await _client->send(formPost(*tokenEndpoint, exchange));
    const std::optional<Json> answer = objectOf(response.body);
    // The body is parsed before the status is judged, because a refusal may explain itself there:
    // status 400 with the description "code expired" reads "(400: code expired)". Without a
    // description the short error name is used, and without either only the status appears.
    if (response.status != 200) {
        QString detail;
        if (answer)
            detail =
                textOf(*answer, "error_description").value_or(textOf(*answer, "error").value_or(QString()));
        throw McpAuthError(QStringLiteral("The sign-in server refused the login (%1%2).")
                               .arg(response.status)
                               .arg(detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    }
    if (!answer)
        throw McpAuthError(QStringLiteral("The sign-in server sent an unreadable answer."));

    McpAuthState signedIn = tokenState(*answer, std::nullopt);
    // What refresh() and the next signIn() will need: the endpoint and client id to renew without
    // discovery, and the redirect address to decide whether the registration can be reused.
    signedIn.clientId = clientId;
    signedIn.redirectUri = redirectUri;
    signedIn.tokenEndpoint = tokenEndpoint;
    signedIn.resource = found.resource;
    signedIn.preset = prior.preset;
    callback.close();
    co_return signedIn;
}

// Returns nothing when a refresh token, client id or usable endpoint is missing. The endpoint's
// address is checked again here because the state may come from storage and not straight from
// signIn().
QCoro::Task<std::optional<McpAuthState>> McpOAuth::refresh(McpAuthState state) {
    if (!state.refreshToken || state.refreshToken->isEmpty() || !state.tokenEndpoint ||
        webOrigin(QUrl(*state.tokenEndpoint)).isEmpty() || !state.clientId || state.clientId->isEmpty())
        co_return std::nullopt;
    OAuthFields fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                       {QStringLiteral("refresh_token"), *state.refreshToken},
                       {QStringLiteral("client_id"), *state.clientId}};
    if (const QString secret = state.presetText("client_secret"); !secret.isEmpty())
        fields.append({QStringLiteral("client_secret"), secret});
    if (state.resource)
        fields.append({QStringLiteral("resource"), *state.resource});
    std::optional<Json> answer;
    try {
        const platform::http::ClientResponse response =
            co_await _client->send(formPost(*state.tokenEndpoint, fields));
        // Any other status leaves `answer` empty, just as a failed request or an unreadable body
        // does, so the caller sees one outcome for all of them.
        if (response.status == 200)
            answer = objectOf(response.body);
    } catch (...) {
        // A refresh that fails for any reason leaves the caller with the state it has.
    }
    if (!answer)
        co_return std::nullopt;
    // Passes on the old refresh token in case the answer brings no new one; otherwise the next
    // renewal would have nothing to send.
    McpAuthState renewed = tokenState(*answer, state.refreshToken);
    renewed.clientId = state.clientId;
    renewed.redirectUri = state.redirectUri;
    renewed.tokenEndpoint = state.tokenEndpoint;
    renewed.resource = state.resource;
    renewed.preset = state.preset;
    co_return renewed;
}

} // namespace harlune
