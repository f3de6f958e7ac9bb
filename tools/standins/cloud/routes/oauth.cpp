// The start of a browser sign-in with Google, Microsoft or Apple. The stand-in plays the provider: the
// browser that opens the start page is sent straight back to the app with an authorization code of a
// fixture person (or with the error a test scripted). The code is bound to the app's PKCE challenge, so
// only the app that holds the verifier completes it ("/api/auth/oauth/complete").
//
// Apple's own sheet signs in without a browser: "/api/auth/apple/start" hands out a nonce and a state,
// and "/api/auth/apple/complete" takes the sheet's answer with that state and turns an identity token that
// carries the nonce into the same kind of code. The stand-in plays Apple with an HS256 key that tests sign
// their tokens with (fixtures/apple_id_key.txt holds the same bytes).

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrlQuery>

#include <array>

namespace cloud_standin {

// What a provider does at its next start: sign in this account, or come back with this error. It also
// keeps the Apple sign-ins started and not yet completed, by their state.
class OAuthScript {
public:
    struct Next {
        QString account;
        QString error;
    };
    struct AppleStart {
        QString nonce;
        QString challenge;
        qint64 expiresMs = 0;
    };
    void set(const QString& provider, Next next) { _next.insert(provider, std::move(next)); }
    std::optional<Next> take(const QString& provider) {
        const auto found = _next.constFind(provider);
        if (found == _next.constEnd())
            return std::nullopt;
        Next next = *found;
        _next.erase(found);
        return next;
    }
    void keepAppleStart(const QString& state, AppleStart start) {
        _appleStarts.insert(state, std::move(start));
    }
    // The start of that state, spent: a state completes once. Expired ones go on the way.
    std::optional<AppleStart> takeAppleStart(const QString& state, qint64 nowMs) {
        for (auto it = _appleStarts.begin(); it != _appleStarts.end();) {
            if (it->expiresMs <= nowMs)
                it = _appleStarts.erase(it);
            else
                ++it;
        }
        const auto found = _appleStarts.constFind(state);
        if (found == _appleStarts.constEnd())
            return std::nullopt;
        AppleStart start = *found;
        _appleStarts.erase(found);
        return start;
    }

private:
    QHash<QString, Next> _next;
    QHash<QString, AppleStart> _appleStarts;
};

namespace {

using platform::http::Request;
using platform::http::Response;

// Each provider with the person it signs in unless a test scripted another.
constexpr std::array<std::pair<const char*, const char*>, 3> kProviders{{
    {"google", "acct_owner"},
    {"microsoft", "acct_admin"},
    {"apple", "acct_fresh"},
}};

std::optional<QString> defaultPerson(const QString& provider) {
    for (const auto& [name, account] : kProviders) {
        if (provider == QLatin1String(name))
            return QLatin1String(account);
    }
    return std::nullopt;
}

// Error codes go into the return address: lower-case words and digits joined by "_" only.
bool plainErrorCode(const QString& code) {
    static const QRegularExpression form(QStringLiteral("^[a-z0-9_]{1,64}$"));
    return form.match(code).hasMatch();
}

// One query field, given at most once (a repeated one could be read two ways).
std::optional<QString> queryField(const QUrlQuery& query, const char* key) {
    const QStringList values = query.allQueryItemValues(QLatin1String(key), QUrl::FullyDecoded);
    if (values.size() > 1)
        throw badRequest(QStringLiteral("\"%1\" is given more than once.").arg(QLatin1String(key)), key);
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

// Where the browser goes back to: the app's one-shot server on 127.0.0.1, or the app's own scheme.
struct ReturnAddress {
    QString app;
    std::optional<int> loopback;

    QByteArray with(const char* key, const QString& value) const {
        const QString base = loopback ? QStringLiteral("http://127.0.0.1:%1/signed-in").arg(*loopback)
                                      : app + QStringLiteral("://signed-in");
        return base.toUtf8() + '?' + key + '=' + QUrl::toPercentEncoding(value);
    }
};

struct Start {
    QString provider;
    QString challenge;
    ReturnAddress back;
};

Start startOf(const Request& request) {
    Start start;
    start.provider = request.param(QStringLiteral("provider"));
    if (!defaultPerson(start.provider))
        throw badRequest(QStringLiteral("The provider must be \"google\", \"microsoft\" or \"apple\"."),
                         "provider");
    const QUrlQuery query = request.query();
    start.back.app = queryField(query, "app").value_or(QString());
    if (start.back.app != u"brenvik" && start.back.app != u"brenvik-business")
        throw badRequest(QStringLiteral("\"app\" must be \"brenvik\" or \"brenvik-business\"."), "app");
    // An S256 challenge: base64url of 32 bytes, without padding.
    static const QRegularExpression challengeForm(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    start.challenge = queryField(query, "app_challenge").value_or(QString());
    if (!challengeForm.match(start.challenge).hasMatch())
        throw badRequest(QStringLiteral("\"app_challenge\" must be 43 base64url characters."),
                         "app_challenge");
    if (const std::optional<QString> type = queryField(query, "account_type");
        type && *type != u"consumer" && *type != u"business")
        throw badRequest(QStringLiteral("\"account_type\" must be \"consumer\" or \"business\"."),
                         "account_type");
    if (const std::optional<QString> port = queryField(query, "loopback")) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        const int number = digits.match(*port).hasMatch() ? port->toInt() : 0;
        if (number < 1 || number > 65535)
            throw badRequest(QStringLiteral("\"loopback\" must be a port from 1 to 65535."), "loopback");
        start.back.loopback = number;
    }
    return start;
}

Response redirect(const QByteArray& location) {
    Response response = Response::empty(302);
    response.setHeader("location", location);
    // The address carries a one-time code: nothing keeps it, no page passes it on.
    response.setHeader("cache-control", "no-store");
    response.setHeader("referrer-policy", "no-referrer");
    return response;
}

Response oauthStart(CloudState& state, OAuthScript& script, const Request& request) {
    const Start start = startOf(request);
    const OAuthScript::Next next =
        script.take(start.provider).value_or(OAuthScript::Next{*defaultPerson(start.provider), QString()});
    if (!next.error.isEmpty())
        return redirect(start.back.with("error", next.error));
    // A person the service has no account for cannot sign up this way here.
    const std::optional<AccountRecord> person = state.account(next.account);
    if (!person)
        return redirect(start.back.with("error", QStringLiteral("signups_closed")));
    Json data = Json::object();
    data["challenge"] = platform::toStdString(start.challenge);
    data["provider"] = platform::toStdString(start.provider);
    const IssuedToken code = state.tokens().issue(
        TokenKind::oauth,
        {.account = person->id, .lifetimeSeconds = state.lifetimes().link, .data = std::move(data)});
    return redirect(start.back.with("code", code.value));
}

Response scriptProvider(CloudState& state, OAuthScript& script, const Request& request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("provider", Json()).is_string())
        return standinError(400, QStringLiteral("bad_request"), QStringLiteral("\"provider\" is required."));
    const QString provider = platform::toQString((*body)["provider"].get<std::string>());
    if (!defaultPerson(provider))
        return standinError(400, QStringLiteral("bad_request"),
                            QStringLiteral("\"provider\" must be \"google\", \"microsoft\" or \"apple\"."));
    const Json account = body->value("account", Json());
    const Json error = body->value("error", Json());
    if (account.is_string() == error.is_string() || body->size() != 2)
        return standinError(400, QStringLiteral("bad_request"),
                            QStringLiteral("Give \"provider\" with either \"account\" or \"error\"."));
    OAuthScript::Next next;
    if (error.is_string()) {
        next.error = platform::toQString(error.get<std::string>());
        if (!plainErrorCode(next.error))
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"error\" must be lower-case letters, digits and \"_\"."));
    } else {
        const QString name = platform::toQString(account.get<std::string>());
        const std::optional<AccountRecord> found = state.account(name);
        if (!found)
            return standinError(404, QStringLiteral("not_found"),
                                QStringLiteral("No account \"%1\".").arg(name));
        next.account = found->id;
    }
    script.set(provider, std::move(next));
    return Response::json(Json{{"ok", true}});
}

// The key the stand-in's Apple signs identity tokens with.
const QByteArray kAppleIdKey = QByteArrayLiteral("brenvik-standin-apple-id-signing-key-01");
constexpr qint64 kAppleStartLifetimeMs = 10 * 60 * 1000;
constexpr qsizetype kLongestIdentityToken = 16 * 1024;

CloudError appleRefused() {
    return CloudError(400, QStringLiteral("apple_failed"),
                      QStringLiteral("Apple did not confirm this sign-in. Please start again."));
}

std::optional<Json> base64UrlJson(const QByteArray& part) {
    const auto decoded =
        QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    std::optional<Json> value = platform::parseJson(*decoded);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

// The claims of an HS256 token signed with the stand-in's key, or none.
std::optional<Json> verifiedAppleClaims(const QString& token) {
    if (token.size() > kLongestIdentityToken)
        return std::nullopt;
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<Json> header = base64UrlJson(parts[0]);
    if (!header || header->value("alg", Json()) != Json("HS256"))
        return std::nullopt;
    const QByteArray signature =
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], kAppleIdKey, QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (signature != parts[2])
        return std::nullopt;
    return base64UrlJson(parts[1]);
}

Response appleStart(CloudState& state, OAuthScript& script, const Request& request) {
    const Json body = bodyObject(request);
    // The client's own name for itself ("customer", "business").
    static const QRegularExpression appForm(QStringLiteral("^[a-z][a-z-]{0,31}$"));
    if (!appForm.match(optionalText(body, "app").value_or(QString())).hasMatch())
        throw badRequest(QStringLiteral("\"app\" must be the app's name."), "app");
    static const QRegularExpression challengeForm(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QString challenge = optionalText(body, "challenge").value_or(QString());
    if (!challengeForm.match(challenge).hasMatch())
        throw badRequest(QStringLiteral("\"challenge\" must be 43 base64url characters."), "challenge");
    if (const std::optional<QString> type = optionalText(body, "account_type");
        type && *type != u"consumer" && *type != u"business")
        throw badRequest(QStringLiteral("\"account_type\" must be \"consumer\" or \"business\"."),
                         "account_type");
    const QString nonce = randomToken();
    const QString appleState = randomToken();
    script.keepAppleStart(appleState, {nonce, challenge, state.nowMs() + kAppleStartLifetimeMs});
    return Response::json(
        Json{{"nonce", platform::toStdString(nonce)}, {"state", platform::toStdString(appleState)}});
}

Response appleComplete(CloudState& state, OAuthScript& script, const Request& request) {
    const Json body = bodyObject(request);
    const QString appleState = optionalText(body, "state").value_or(QString());
    const QString token = optionalText(body, "identity_token").value_or(QString());
    if (appleState.isEmpty())
        throw badRequest(QStringLiteral("\"state\" is required."), "state");
    if (token.isEmpty())
        throw badRequest(QStringLiteral("\"identity_token\" is required."), "identity_token");
    if (optionalText(body, "code").value_or(QString()).isEmpty())
        throw badRequest(QStringLiteral("\"code\" is required."), "code");
    (void)optionalText(body, "name");
    const std::optional<OAuthScript::AppleStart> started = script.takeAppleStart(appleState, state.nowMs());
    if (!started)
        throw appleRefused();
    const std::optional<Json> claims = verifiedAppleClaims(token);
    if (!claims || claims->value("nonce", Json()) != Json(platform::toStdString(started->nonce)))
        throw appleRefused();
    const OAuthScript::Next next =
        script.take(QStringLiteral("apple"))
            .value_or(OAuthScript::Next{*defaultPerson(QStringLiteral("apple")), {}});
    if (!next.error.isEmpty())
        throw CloudError(400, next.error, QStringLiteral("Apple sign-in was refused."));
    const std::optional<AccountRecord> person = state.account(next.account);
    if (!person)
        throw CloudError(403, QStringLiteral("signups_closed"), QStringLiteral("New accounts are closed."));
    Json data = Json::object();
    data["challenge"] = platform::toStdString(started->challenge);
    data["provider"] = "apple";
    const IssuedToken code = state.tokens().issue(
        TokenKind::oauth,
        {.account = person->id, .lifetimeSeconds = state.lifetimes().link, .data = std::move(data)});
    return Response::json(Json{{"code", platform::toStdString(code.value)}});
}

} // namespace

std::shared_ptr<OAuthScript> newOAuthScript() {
    return std::make_shared<OAuthScript>();
}

void addOAuthRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<OAuthScript> script) {
    CloudState* s = &state;
    routes.add("GET", QStringLiteral("/api/auth/oauth/{provider}/start"),
               [s, script](const Request& request) { return oauthStart(*s, *script, request); });
    routes.add("POST", QStringLiteral("/api/auth/apple/start"),
               [s, script](const Request& request) { return appleStart(*s, *script, request); });
    routes.add("POST", QStringLiteral("/api/auth/apple/complete"),
               [s, script](const Request& request) { return appleComplete(*s, *script, request); });
}

void addOAuthControlRoute(platform::http::Router& router, CloudState& state,
                          std::shared_ptr<OAuthScript> script) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/oauth"),
                [s, script](Request request) { return readyAnswer(scriptProvider(*s, *script, request)); });
}

} // namespace cloud_standin
