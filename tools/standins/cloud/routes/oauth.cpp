// The start of a browser sign-in with Google, Microsoft or Apple. The stand-in plays the provider: the
// browser that opens the start page is sent straight back to the app with an authorization code of a
// fixture person (or with the error a test scripted). The code is bound to the app's PKCE challenge, so
// only the app that holds the verifier completes it ("/api/auth/oauth/complete").

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/routes/routes.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrlQuery>

#include <array>

namespace cloud_standin {

// What a provider does at its next start: sign in this account, or come back with this error.
class OAuthScript {
public:
    struct Next {
        QString account;
        QString error;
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

private:
    QHash<QString, Next> _next;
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

QCoro::Task<Response> ready(Response response) {
    co_return response;
}

} // namespace

std::shared_ptr<OAuthScript> newOAuthScript() {
    return std::make_shared<OAuthScript>();
}

void addOAuthRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<OAuthScript> script) {
    CloudState* s = &state;
    routes.add("GET", QStringLiteral("/api/auth/oauth/{provider}/start"),
               [s, script](const Request& request) { return oauthStart(*s, *script, request); });
}

void addOAuthControlRoute(platform::http::Router& router, CloudState& state,
                          std::shared_ptr<OAuthScript> script) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/oauth"),
                [s, script](Request request) { return ready(scriptProvider(*s, *script, request)); });
}

} // namespace cloud_standin
