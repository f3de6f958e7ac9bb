/*
 * Turns an authorization code or a refresh token into a fresh pair of tokens. The request passes
 * through a fixed series of gates: method, rate limit, body, client, grant, audience, person. The
 * first one that fails answers and ends the exchange. Both grant branches leave the stored record
 * in one variable, so the code after them treats a code and a refresh token alike. The new pair is
 * stored only after the last gate has passed.
 */
#include "harlune_apps/public_mcp/oauth_token.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/public_mcp/oauth_form.h"
#include "harlune_apps/public_mcp/oauth_records.h"
#include "harlune_apps/public_mcp/team_access.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "platform/crypto/same_secret.h"

#include <QCryptographicHash>

namespace harlune {

namespace {

// Bodies over this are refused whole: a cut body could read as a different request.
constexpr qsizetype kMaxBodyBytes = 16384;
// Counted on the verifier as sent, before hashing: 42 characters are refused, 43 go on to the
// comparison.
constexpr qsizetype kMinVerifierChars = 43;

Json oauthError(const char* code) {
    return Json{{"error", code}};
}

// The request's parameters: a JSON object (every value as text) or a form. None when the body is too
// long or does not parse.
QCoro::Task<std::optional<OAuthParams>> tokenParams(platform::http::Request request) {
    QByteArray body;
    try {
        body = co_await request.readBody(kMaxBodyBytes);
    } catch (const platform::http::BodyReadError& error) {
        // Only an oversized body becomes "no parameters" and so a 400; other read failures go on
        // to the caller.
        if (error.reason() != platform::http::BodyReadError::Reason::TooLarge)
            throw;
        co_return std::nullopt;
    }
    // Cuts off parameters, so "Application/JSON; charset=utf-8" compares as "application/json". A
    // missing or different type is read as a form.
    const QByteArray type = request.header("content-type").split(';').first().trimmed().toLower();
    const QString text = QString::fromUtf8(body);
    if (type != "application/json")
        co_return OAuthParams::parse(text.toUtf8());
    const std::optional<Json> value = platform::parseJson(text);
    if (!value || !value->is_object())
        co_return std::nullopt;
    OAuthParams params;
    for (const auto& [name, item] : value->items())
        params.set(platform::toQString(name), formText(item));
    co_return params;
}

// A missing or non-boolean member reads as false, so a record without a "team" flag is handled as
// a customer's.
bool flagOf(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_boolean() && found->get<bool>();
}

// When a refresh token was issued (ms); 0 when the record does not say.
qint64 issuedAt(const Json& record) {
    // A 0 makes the token count as issued at time zero, so a record without a usable time gains no
    // extra life in the age check.
    const auto since = record.find("since");
    return since != record.end() && since->is_number() ? since->get<qint64>() : 0;
}

} // namespace

QString pkceChallengeOf(const QString& verifier) {
    // The 32 digest bytes give 44 base64 characters, the last a "="; dropping it leaves the 43
    // that are compared with the stored challenge.
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<void> publicToken(AppServer& server, platform::http::Request request, SiteReply reply) {
    // Set before the first possible answer, so the refusals below carry them as well as the
    // tokens.
    reply.response().setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    reply.response().setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    if (request.method() != "POST") {
        sendJson(reply, 405, oauthError("invalid_request"));
        co_return;
    }
    if (server.guards.limited(RequestGuards::oauthTokens, RequestGuards::clientOf(request))) {
        sendJson(reply, 429, oauthError("slow_down"));
        co_return;
    }
    const std::optional<OAuthParams> params = co_await tokenParams(request);
    if (!params) {
        sendJson(reply, 400, oauthError("invalid_request"));
        co_return;
    }
    const QString clientId = params->value(QStringLiteral("client_id"));
    // Checked before the grant is touched: a request naming an unknown client does not use up a
    // code or refresh token.
    if (!publicGrantFor(server, SqliteOAuthStore::client, clientId)) {
        sendJson(reply, 401, oauthError("invalid_client"));
        co_return;
    }

    const QString grantType = params->value(QStringLiteral("grant_type"));
    std::optional<Json> record;
    if (grantType == QLatin1String("authorization_code")) {
        // Taken before any check: a code serves once, also when the exchange fails.
        record = publicTake(server, SqliteOAuthStore::code, params->value(QStringLiteral("code")));
        // Without a redirect_uri the recorded one stands in and the comparison below holds; one
        // that is sent must equal the record exactly.
        const QString redirect = params->has(QStringLiteral("redirect_uri"))
                                     ? params->value(QStringLiteral("redirect_uri"))
                                     : (record ? memberText(*record, "redirect") : QString());
        if (!record || memberText(*record, "client") != clientId ||
            memberText(*record, "redirect") != redirect) {
            sendJson(reply, 400, oauthError("invalid_grant"));
            co_return;
        }
        const QString verifier = params->value(QStringLiteral("code_verifier"));
        if (verifier.size() < kMinVerifierChars ||
            !platform::sameSecret(pkceChallengeOf(verifier), memberText(*record, "challenge"))) {
            sendJson(reply, 400,
                     Json{{"error", "invalid_grant"}, {"error_description", "PKCE check failed."}});
            co_return;
        }
    } else if (grantType == QLatin1String("refresh_token")) {
        record =
            publicTake(server, SqliteOAuthStore::refresh, params->value(QStringLiteral("refresh_token")));
        // Times are in milliseconds, the lifetime in seconds. With a lifetime of 60, a token
        // issued at 1,000,000 still works at 1,060,000 and is refused at 1,060,001. The token has
        // been taken by then, so a refusal here also ends it.
        if (!record || memberText(*record, "client") != clientId ||
            issuedAt(*record) + kOAuthRefreshSeconds * 1000 < server.clock().nowMs()) {
            sendJson(reply, 400, oauthError("invalid_grant"));
            co_return;
        }
    } else {
        sendJson(reply, 400, oauthError("unsupported_grant_type"));
        co_return;
    }

    const bool team = flagOf(*record, "team");
    const Json who = record->value("who", Json::object());
    // Asked again at each exchange, so switching an audience off also stops its refresh tokens
    // from being renewed.
    const std::set<std::string> audiences = mcpAudiences(server.data.spec());
    if (!audiences.count(team ? "team" : "customers")) {
        sendJson(reply, 400, oauthError("invalid_grant"));
        co_return;
    }
    const std::optional<McpPrincipal> person = co_await principal(server, who);
    if (!person) {
        sendJson(reply, 400, oauthError("invalid_grant"));
        co_return;
    }
    publicPrune(server);
    const QString access = publicNewToken();
    const QString refresh = publicNewToken();
    const std::string client = platform::toStdString(clientId);
    // callerOf later reads "team" and "who" from the access record. The refresh record adds
    // "since", set anew each time, so every refresh starts a full new lifetime.
    publicStore(server, SqliteOAuthStore::access, access,
                Json{{"client", client}, {"team", team}, {"who", who}}, kOAuthAccessSeconds);
    publicStore(server, SqliteOAuthStore::refresh, refresh,
                Json{{"client", client}, {"team", team}, {"who", who}, {"since", server.clock().nowMs()}},
                kOAuthRefreshSeconds);
    sendJson(reply, 200,
             Json{{"access_token", platform::toStdString(access)},
                  {"token_type", "Bearer"},
                  {"expires_in", kOAuthAccessSeconds},
                  {"refresh_token", platform::toStdString(refresh)},
                  {"scope", "mcp"}});
}

} // namespace harlune
