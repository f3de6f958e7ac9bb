/*
 * Handles the step of OAuth in which a person lets an assistant use the site's tools.
 * publicAuthorize reads the parameters, has publicAuthorizeRequest check them against the stored
 * client record, looks up who is signed in, and then either shows the consent page or acts on the
 * posted decision. No pending request is kept between the two: the form carries the parameters
 * back, they are checked again from the start, and the token from publicCsrf must match them. An
 * approval stores a short-lived code record and sends the browser back to the assistant with that
 * code.
 */
#include "harlune_apps/public_mcp/oauth_authorize.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/api_caller.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/customer_routes.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/public_mcp/consent_page.h"
#include "harlune_apps/public_mcp/oauth_records.h"
#include "harlune_apps/public_mcp/public_site.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "platform/crypto/same_secret.h"
#include "platform/text/html_escape.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

namespace harlune {

namespace {

// Form bodies longer than this count as empty forms.
constexpr qsizetype kMaxFormBytes = 16384;
// Counted in UTF-16 units after decoding. The state is copied into the Location header, so this
// also bounds how far it can lengthen that header.
constexpr qsizetype kMaxStateChars = 500;
// Begins the key of every consent token, so no other signature made with the server secret can pass as
// one.
const QString kConsentLabel = QStringLiteral("harlune-oauth-consent");

// The parameters the decision form carries back, in this order.
const QStringList& carriedNames() {
    // publicAuthorizeRequest reads its parameters again on the POST, so a parameter it comes to
    // depend on must be listed here too, or the posted form will lack it.
    static const QStringList names{QStringLiteral("client_id"),
                                   QStringLiteral("redirect_uri"),
                                   QStringLiteral("response_type"),
                                   QStringLiteral("code_challenge"),
                                   QStringLiteral("code_challenge_method"),
                                   QStringLiteral("state"),
                                   QStringLiteral("resource"),
                                   QStringLiteral("scope")};
    return names;
}

// Either sign is enough: a resource with the team ending, or "team" as a whole word of the scope.
// The scope "read team" picks the team, "teams" does not, and with neither sign the request is for
// customers.
bool wantsTeam(const OAuthParams& params) {
    if (params.value(QStringLiteral("resource")).endsWith(QLatin1String("/mcp/team")))
        return true;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return params.value(QStringLiteral("scope"))
        .split(blanks, Qt::SkipEmptyParts)
        .contains(QStringLiteral("team"));
}

// The query of a GET, or the form of a POST; text that does not parse or is too long is an empty form.
QCoro::Task<OAuthParams> authorizeParams(platform::http::Request request) {
    // A target without "?" gives an empty view and so no parameters; such a request is then
    // refused for its missing client_id.
    if (request.method() != "POST") {
        const QByteArray& target = request.target();
        const qsizetype mark = target.indexOf('?');
        const QByteArrayView query = mark < 0 ? QByteArrayView() : QByteArrayView(target).sliced(mark + 1);
        co_return OAuthParams::parse(query).value_or(OAuthParams());
    }
    QByteArray body;
    try {
        body = co_await request.readBody(kMaxFormBytes);
    } catch (const platform::http::BodyReadError& error) {
        // Only an oversized body is turned into an empty form; every other read failure goes on to
        // the caller.
        if (error.reason() != platform::http::BodyReadError::Reason::TooLarge)
            throw;
        co_return OAuthParams();
    }
    // Malformed UTF-8 is replaced, as in every value the form gives.
    if (QString::fromUtf8(body).size() > kMaxFormBytes)
        co_return OAuthParams();
    co_return OAuthParams::parse(body).value_or(OAuthParams());
}

// Expects an address that is already fully percent-encoded, as redirectWith returns it, so that
// the conversion to Latin-1 loses nothing.
void redirectTo(const SiteReply& reply, const QString& location) {
    reply.checkNotSent();
    auto& response = reply.response();
    secureHeaders(response);
    response.setStatus(302);
    response.setHeader(QByteArrayLiteral("Location"), location.toLatin1());
    // The address can hold a fresh authorization code, so no cache may keep this answer.
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    response.setBody({});
    reply.markSent();
}

// The origin the consent form may post its decision towards: the redirect URI's scheme, host and port.
QString formTargetOf(const QString& redirect) {
    // The form posts to the site itself, but the answer redirects to this origin, and some
    // browsers apply a page's form policy to that redirect as well. Path, query and user part are
    // dropped; a port given in the URI stays.
    const QUrl url(redirect, QUrl::StrictMode);
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                        QUrl::FullyEncoded);
}

// Builds the identity kept in the code record. The kind is "m" for a staff member and "c" for a
// customer, so that id 7 of one is not taken for id 7 of the other; "v" holds the account's
// version at the time of the lookup.
Json whoOf(const char* kind, qint64 id, qint64 version, const QString& name, const QString& email) {
    return Json{{"k", kind},
                {"id", id},
                {"v", version},
                {"name", platform::toStdString(name)},
                {"email", platform::toStdString(email)}};
}

} // namespace

// Every refusal is thrown, and publicAuthorize shows it on the site's own page; none is sent to
// the redirect address, not even after that address has been found to be registered.
AuthorizationRequest publicAuthorizeRequest(AppServer& server, const OAuthParams& params) {
    AuthorizationRequest checked;
    checked.client = params.value(QStringLiteral("client_id"));
    // An empty, overlong, unknown or expired client_id yields no record, so all of these get the
    // same sentence.
    const std::optional<Json> client = publicGrantFor(server, SqliteOAuthStore::client, checked.client);
    if (!client)
        throw AppDataError(
            QStringLiteral("This assistant isn’t registered here. Connect it again from the assistant."));
    checked.redirect = params.value(QStringLiteral("redirect_uri"));
    bool registered = false;
    const auto redirects = client->find("redirects");
    // The address must equal a registered one character for character: another port, an added
    // slash or a different query is refused. A record without a "redirects" array counts as having
    // none.
    if (redirects != client->end() && redirects->is_array()) {
        for (const Json& uri : *redirects)
            registered = registered ||
                         (uri.is_string() && platform::toQString(uri.get<std::string>()) == checked.redirect);
    }
    if (!registered)
        throw AppDataError(
            QStringLiteral("The assistant asked to go back to an address it didn’t register."));
    if (params.value(QStringLiteral("response_type")) != QLatin1String("code"))
        throw AppDataError(QStringLiteral("Only response_type=code is supported."));
    // A SHA-256 digest is 32 bytes, which is 43 characters in unpadded base64url, so a proper S256
    // challenge just meets the lower bound. Anchoring makes the whole text match and not merely a
    // part of it.
    static const QRegularExpression challenge(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{43,128}")));
    checked.challenge = params.value(QStringLiteral("code_challenge"));
    if (params.value(QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
        !challenge.match(checked.challenge).hasMatch())
        throw AppDataError(QStringLiteral("PKCE (S256) is required."));
    checked.team = wantsTeam(params);
    // Runs for the POST as well as for the page, so a decision is held to the audiences reported
    // at that moment.
    const std::set<std::string> audiences = mcpAudiences(server.data.spec());
    if (!audiences.count(checked.team ? "team" : "customers"))
        throw AppDataError(publicSiteName(server) + QStringLiteral(" hasn’t put these tools online."));
    checked.state = params.value(QStringLiteral("state"));
    if (checked.state.size() > kMaxStateChars)
        throw AppDataError(QStringLiteral("state is too long."));
    // The name serves only for display and for the note, so a record without one gives an empty
    // name instead of a refusal.
    const auto name = client->find("name");
    checked.clientName = name != client->end() ? platform::stringOf(*name) : QString();
    return checked;
}

// The token is computed and not stored: the same checked request gives the same token for the page
// and for the POST, while a changed client, redirect, challenge, state or audience gives another
// one.
QString publicCsrf(AppServer& server, const AuthorizationRequest& request) {
    // With the app id in the key, a token made for one app does not match in another, even under
    // the same server secret.
    const QString key = kConsentLabel + QLatin1Char(':') + QString::number(server.data.appId()) +
                        QLatin1Char(':') + server.serverSecret();
    // Both requests must build exactly this text. A new field of AuthorizationRequest that changes
    // what is granted belongs in it as well.
    const QString text = request.client + QLatin1Char('|') + request.redirect + QLatin1Char('|') +
                         request.challenge + QLatin1Char('|') + request.state + QLatin1Char('|') +
                         (request.team ? QStringLiteral("true") : QStringLiteral("false"));
    const QByteArray mac =
        QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The two kinds of sign-in do not stand in for each other: someone signed in only as a customer
// yields none for a team request. A staff member who is not active counts as signed out.
QCoro::Task<std::optional<Json>> publicSignedInWho(AppServer& server, platform::http::Request request,
                                                   bool team) {
    if (team) {
        const std::optional<StaffMember> member = co_await staffMember(request, server.team());
        if (!member || !member->active)
            co_return std::nullopt;
        co_return whoOf("m", member->id, member->version, member->name, member->email);
    }
    const AppSpec spec = server.data.spec();
    const QString secret = server.serverSecret();
    const std::optional<Customer> customer = co_await customerOf(request, server.customers(), spec, secret);
    if (!customer)
        co_return std::nullopt;
    co_return whoOf("c", customer->id, customer->version(), customer->name(), customer->email());
}

// A name already in the registered query keeps its place and takes the new value. With the query
// "a=1&state=x" and code=C, state=s added, the result is "a=1&state=s&code=C".
QString redirectWith(const QString& registered, const QList<QPair<QString, QString>>& added) {
    const QUrl url(registered, QUrl::StrictMode);
    // A query that cannot be decoded is treated as empty, so the redirect still goes out with the
    // added parameters.
    OAuthParams params = OAuthParams::parse(url.query(QUrl::FullyEncoded).toLatin1()).value_or(OAuthParams());
    for (const auto& [name, value] : added)
        params.set(name, value);
    const QString base =
        url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded);
    const QString query = params.encoded();
    return query.isEmpty() ? base : base + QLatin1Char('?') + query;
}

// The order of steps matters: the request is checked before anyone is looked up, and origin and
// token are tested before the decision is read, so neither a denial nor an approval is acted on
// without them.
QCoro::Task<void> publicAuthorize(AppServer& server, platform::http::Request request, SiteReply reply) {
    const bool post = request.method() == "POST";
    // Only a POST is put to the limiter, so opening or reloading the consent page does not use up
    // tries.
    if (post && server.guards.limited(RequestGuards::oauthAuthorizations, RequestGuards::clientOf(request))) {
        publicConsentPage(reply, 429, QStringLiteral("Too many tries"),
                          QStringLiteral("<p>Please wait a few minutes and try again.</p>"));
        co_return;
    }
    const OAuthParams params = co_await authorizeParams(request);
    AuthorizationRequest checked;
    try {
        checked = publicAuthorizeRequest(server, params);
    } catch (const AppDataError& error) {
        // The sentence can contain the site's name, so it is escaped before it goes into the
        // markup.
        publicConsentPage(reply, 400, QStringLiteral("This link doesn’t work"),
                          QStringLiteral("<p>") + platform::htmlEscape(error.message(), true) +
                              QStringLiteral("</p>"));
        co_return;
    }
    // Looked up for the page and again for the POST. The grant therefore goes to whoever is signed
    // in when the decision arrives, never to an identity carried by the form.
    const std::optional<Json> who = co_await publicSignedInWho(server, request, checked.team);
    const QString csrf = publicCsrf(server, checked);
    if (!post) {
        ConsentView view;
        view.siteName = publicSiteName(server);
        view.clientName = checked.clientName;
        view.team = checked.team;
        view.who = who;
        view.csrf = csrf;
        for (const QString& name : carriedNames()) {
            // Only parameters that were sent are carried, so a missing one stays missing and does
            // not come back as an empty one.
            if (params.has(name))
                view.carried.append({name, params.value(name)});
        }
        publicConsentPage(reply, 200, QStringLiteral("Connect ") + view.siteName, consentHtml(view),
                          formTargetOf(checked.redirect));
        co_return;
    }
    // A request without an Origin header is not refused for that alone; its token must still
    // match.
    const bool foreign = request.hasHeader("origin") &&
                         QString::fromLatin1(request.header("origin")) != publicOrigin(server, request);
    if (foreign || !platform::sameSecret(params.value(QStringLiteral("csrf")), csrf)) {
        publicConsentPage(reply, 403, QStringLiteral("Not allowed"),
                          QStringLiteral("<p>Please start again from the assistant.</p>"));
        co_return;
    }
    QList<QPair<QString, QString>> added;
    // Anything but exactly "allow" is a denial, a missing decision included. This comes before the
    // sign-in test, so a person whose sign-in has ended can still send the assistant a refusal.
    if (params.value(QStringLiteral("decision")) != QLatin1String("allow")) {
        added.append({QStringLiteral("error"), QStringLiteral("access_denied")});
        if (!checked.state.isEmpty())
            added.append({QStringLiteral("state"), checked.state});
        redirectTo(reply, redirectWith(checked.redirect, added));
        co_return;
    }
    // The person may have signed out since the page was shown. Past this point `who` holds a
    // value, which the record and the note below rely on.
    if (!who) {
        publicConsentPage(reply, 401, QStringLiteral("Sign in first"),
                          QStringLiteral("<p>Your sign-in has ended. Go back and sign in again.</p>"));
        co_return;
    }
    const QString code = publicNewToken();
    // Stored before the redirect goes out, since the assistant may come back with the code at
    // once. The record holds what the code was granted for, and with 300 seconds to live it lasts
    // five minutes.
    publicStore(server, SqliteOAuthStore::code, code,
                Json{{"client", platform::toStdString(checked.client)},
                     {"redirect", platform::toStdString(checked.redirect)},
                     {"challenge", platform::toStdString(checked.challenge)},
                     {"team", checked.team},
                     {"who", *who}},
                kOAuthCodeSeconds);
    // Written for approvals only; a denial has returned by now.
    publicNote(server, QStringLiteral("allowed ") + checked.clientName + QStringLiteral(" to use the ") +
                           (checked.team ? QStringLiteral("team") : QStringLiteral("customer")) +
                           QStringLiteral(" tools for ") + platform::stringOf(who->value("name", Json())));
    added.append({QStringLiteral("code"), code});
    // An empty state counts as not sent and is left out of the answer.
    if (!checked.state.isEmpty())
        added.append({QStringLiteral("state"), checked.state});
    redirectTo(reply, redirectWith(checked.redirect, added));
}

} // namespace harlune
