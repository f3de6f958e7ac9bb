// Sign-in and token routes: the sign-in options, password sign-in and sign-up, the address check and the
// e-mail link request, renewal, sign-out, the one-time completions (phone sign-in is with the other
// codes, in verification.cpp), the stream ticket and the device credential.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sign_in.h"

#include <QHash>
#include <QRegularExpression>

#include <deque>
#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Turns each sign-in request into a token record and hands it to finishSignIn, whether it came
// from a password, an e-mailed link, an OAuth code or a sign-in finished in a browser. Sign-up is
// the exception: it creates the account and starts a session itself. Handlers read and check the
// body first, report refusals by throwing CloudError, and keep accounts and tokens in CloudState.
// The login handler also keeps a record of wrong passwords, and the link request puts its message
// in the outbox. Tokens carry a family that ties those of one sign-in together, which sign-out and
// the removal of a device credential rely on.
Response authOkAnswer() {
    return Response::json(Json{{"ok", true}});
}

// Wrong passwords an account may take per minute before further tries are refused.
constexpr int kWrongPasswordsPerMinute = 5;
// An attempt stops counting once it is exactly this old.
constexpr qint64 kWrongPasswordWindowMs = 60'000;
// Compared with the trimmed name, so spaces around it don't count.
constexpr qint64 kLongestCompany = 200;
// What a new account's e-mail confirmation code is (a plain test value like the fixture's).
const QString kNewAccountEmailCode = QStringLiteral("112233");

// Recent wrong passwords per account, in memory: the same wrong password sent again (a resent request, or
// the person pressing twice) is one guess, not two.
class WrongPasswords {
public:
    // Drops what has left the window, then counts the rest. With different wrong passwords at 0,
    // 10, 20, 30 and 40 seconds, a try at 50 is refused. At 60 the first has expired, four remain
    // and the account may try again.
    bool limited(const QString& accountId, qint64 nowMs) {
        std::deque<Attempt>& attempts = _byAccount[accountId];
        // Stopping at the first recent attempt is enough because entries are added in time order,
        // which needs a clock that doesn't run backwards.
        while (!attempts.empty() && nowMs - attempts.front().atMs >= kWrongPasswordWindowMs)
            attempts.pop_front();
        return int(attempts.size()) >= kWrongPasswordsPerMinute;
    }
    // Expects limited to have run just before with the same time, as authLogin does. Otherwise an
    // expired entry with the same hash would swallow a new attempt.
    void note(const QString& accountId, const QString& passwordHash, qint64 nowMs) {
        std::deque<Attempt>& attempts = _byAccount[accountId];
        for (const Attempt& attempt : attempts) {
            // A repeat keeps the time of the first try, so sending it again neither adds to the
            // count nor extends the wait. This relies on the caller's hash being the same each
            // time for the same password.
            if (attempt.passwordHash == passwordHash)
                return;
        }
        attempts.push_back({nowMs, passwordHash});
    }
    void forget(const QString& accountId) { _byAccount.remove(accountId); }

private:
    struct Attempt {
        qint64 atMs = 0;
        QString passwordHash;
    };
    // Keyed by account id, with the oldest attempt at the front.
    QHash<QString, std::deque<Attempt>> _byAccount;
};

// Controls, spaces, invisible marks and direction overrides have no place in an address: such input is
// refused as invalid, never looked up.
bool plainAddressCharacter(QChar c) {
    // Works on one UTF-16 unit at a time. The first test takes the space and the control ranges.
    const char16_t u = c.unicode();
    if (u <= 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f))
        return false;
    // These ranges hold zero-width characters, direction marks, embeddings, overrides and
    // isolates, and the byte order mark. They don't show on screen, so two addresses could look
    // alike and still differ.
    if ((u >= 0x200b && u <= 0x200f) || (u >= 0x202a && u <= 0x202e) || (u >= 0x2060 && u <= 0x2069) ||
        u == 0xfeff)
        return false;
    return true;
}

// A check of form only. It wants exactly one "@" with something before it, and a domain with a dot
// inside it. authLogin, authLoginLink and authCheckEmail call it on trimmed text, since a space
// anywhere is refused.
bool plausibleAddress(const QString& email) {
    if (email.isEmpty() || email.size() > kLongestAddress)
        return false;
    for (const QChar c : email) {
        if (!plainAddressCharacter(c))
            return false;
    }
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Position 0 means nothing stands before the "@", and -1 means there is none. Different first
    // and last positions mean there are several.
    if (at <= 0 || at != email.lastIndexOf(QLatin1Char('@')))
        return false;
    const QString domain = email.mid(at + 1);
    // The dot must separate non-empty parts, so "shop" , ".shop.test", "shop.test." and
    // "shop..test" are all refused as domains.
    return domain.contains(QLatin1Char('.')) && !domain.startsWith(QLatin1Char('.')) &&
           !domain.endsWith(QLatin1Char('.')) && !domain.contains(QStringLiteral(".."));
}

// Digits with an optional leading "+", spaces and dashes between them; 7 to 15 digits.
bool plausiblePhone(const QString& phone) {
    // Only digits count towards the length: "+12 345-678" has 8 and passes, while "12+345678"
    // fails because the plus isn't first. Empty text has no digits and fails too, so signUpBody
    // asks only when a phone was given.
    int digits = 0;
    for (qsizetype i = 0; i < phone.size(); ++i) {
        const QChar c = phone.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (!(c == QLatin1Char('+') && i == 0) && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    }
    return digits >= 7 && digits <= 15;
}

// The misspelt domains the address check knows, and what was meant.
const QHash<QString, QString>& misspeltDomains() {
    // Built once and returned by reference, so the lookup and the end marker that authCheckEmail
    // compares belong to the same table. The keys are lower case, and the caller must lower the
    // domain first.
    static const QHash<QString, QString> domains = {
        {QStringLiteral("gmial.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gamil.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmail.con"), QStringLiteral("gmail.com")},
        {QStringLiteral("hotmial.com"), QStringLiteral("hotmail.com")},
        {QStringLiteral("outlok.com"), QStringLiteral("outlook.com")},
        {QStringLiteral("yaho.com"), QStringLiteral("yahoo.com")},
        {QStringLiteral("example.tset"), QStringLiteral("example.test")},
    };
    return domains;
}

// Domains under these endings never receive mail.
bool undeliverableDomain(const QString& domain) {
    // The leading dot limits this to names under the ending. Like the table of misspellings, it
    // expects a lower-case domain.
    return domain.endsWith(QStringLiteral(".invalid")) || domain.endsWith(QStringLiteral(".localhost"));
}

CloudError wrongCredentials() {
    // One answer for an unknown address, an account without a password and a wrong password, so
    // the reply doesn't tell which of them it was.
    return CloudError(401, QStringLiteral("invalid_credentials"),
                      QStringLiteral("That email and password don't match."));
}

CloudError invalidEmail() {
    // Names the input at fault, so that the client can mark the right field.
    Json field = Json::object();
    field["field"] = "email";
    return CloudError(400, QStringLiteral("invalid_email"),
                      QStringLiteral("Please enter a valid email address."), std::move(field));
}

Response authOptions(const Request& request) {
    // This platform offers every way; any other only e-mail and password.
    const bool mac = request.queryValue(QStringLiteral("platform")) == QStringLiteral("macos");
    Json answer = Json::object();
    // Every way except e-mail and password hangs on the exact text "macos", so another spelling
    // such as "macOS" gets the short list.
    answer["device_credential"] = mac;
    answer["email"] = true;
    answer["password"] = true;
    answer["passkey"] = mac;
    answer["phone"] = mac;
    answer["apple"] = mac;
    answer["google"] = mac;
    answer["microsoft"] = mac;
    return Response::json(answer);
}

// Goes from the account lookup to the limit, then the password, and last to finishSignIn. The
// limit is kept per account, so tries at addresses without an account aren't counted.
Response authLogin(CloudState& state, WrongPasswords& wrong, const Request& request) {
    const Json body = bodyObject(request);
    const QString email = requiredText(body, "email").trimmed();
    const QString password = requiredText(body, "password");
    const DeviceFields device = readDeviceFields(body, request.remoteAddress());
    // An implausible address is treated as having no account, without a lookup, and ends in the
    // same refusal as an unknown one.
    const std::optional<AccountRecord> account =
        plausibleAddress(email) ? state.account(email) : std::optional<AccountRecord>();
    if (!account || !account->hasPassword)
        throw wrongCredentials();
    const qint64 now = state.nowMs();
    // Comes before the password check, so a limited account is refused even with the right
    // password until enough tries have expired.
    if (wrong.limited(account->id, now))
        throw CloudError(429, QStringLiteral("rate_limited"),
                         QStringLiteral("Too many tries. Please wait a minute, then try again."));
    if (!state.passwordMatches(account->id, password)) {
        // Only a hash of the wrong password is kept, enough to recognise the same guess again.
        wrong.note(account->id, secretHash(password), now);
        throw wrongCredentials();
    }
    // A right password clears the count even if finishSignIn then refuses the sign-in for another
    // reason.
    wrong.forget(account->id);
    // From here on a password sign-in is a one-time sign-in: the account's state, its authenticator code
    // and the device trust are checked alike. The grant never leaves the stand-in and dies with a refusal.
    const IssuedToken grant =
        state.tokens().issue(TokenKind::loginLink, {.account = account->id, .lifetimeSeconds = 60});
    // On success the grant is left to finishSignIn. On any exception it is revoked here, and the
    // bare rethrow passes the original refusal on unchanged.
    try {
        return Response::json(finishSignIn(state, grant.record, device, AnswerKeys::camelCase));
    } catch (...) {
        state.tokens().revoke(grant.record.id);
        throw;
    }
}

Response authLoginLink(CloudState& state, Outbox& outbox, const Request& request) {
    const Json body = bodyObject(request);
    const QString email = requiredText(body, "email").trimmed();
    (void)optionalText(body, "app");
    // The form is checked before any lookup, so this error says nothing about whether an account
    // exists.
    if (!plausibleAddress(email))
        throw invalidEmail();
    // The answer is the same whether an account exists: it must not tell who has one.
    if (const std::optional<AccountRecord> account = state.account(email);
        account && account->status == "active") {
        // The token's value goes into the outbox message and its link, not into the answer.
        // authLoginLinkConfirm later redeems it as the same kind of token. An account that isn't
        // active gets no message, but the same answer.
        const IssuedToken link = state.tokens().issue(
            TokenKind::loginLink, {.account = account->id, .lifetimeSeconds = state.lifetimes().link});
        outbox.add({QStringLiteral("signin"), QStringLiteral("email"), account->email, account->id,
                    std::nullopt, link.value, state.nowMs(), emailLink("/sign-in", link.value)});
    }
    return authOkAnswer();
}

// A doubtful address is a normal answer with "ok" false and a "problem", not an error, so the
// client can show a hint. No account is looked up.
Response authCheckEmail(const Request& request) {
    const Json body = bodyObject(request);
    const QString email = requiredText(body, "email").trimmed();
    Json answer = Json::object();
    answer["ok"] = false;
    if (!plausibleAddress(email)) {
        answer["problem"] = "invalid";
        return Response::json(answer);
    }
    // plausibleAddress has made sure that there is exactly one "@", so the position is valid.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    const QString domain = email.mid(at + 1).toLower();
    // Only the domain is lowered and replaced, and the part before the "@" stays as typed. A
    // domain entered as "GMIAL.com" is found as "gmial.com" and suggested as "gmail.com".
    if (const auto meant = misspeltDomains().constFind(domain); meant != misspeltDomains().constEnd()) {
        answer["problem"] = "typo";
        answer["suggestion"] = platform::toStdString(email.left(at + 1) + *meant);
    } else if (undeliverableDomain(domain)) {
        answer["problem"] = "undeliverable";
    } else {
        answer["ok"] = true;
    }
    return Response::json(answer);
}

// The sign-up body, checked member by member.
struct SignUpBody {
    QString email;
    QString password;
    // Empty when none was given, and then stored as null.
    QString phone;
    // Kept as sent, so authSignup trims it again before use.
    std::optional<QString> company;
    std::optional<QString> country;
    std::optional<QString> invite;
    std::optional<QString> referral;
    // Stays false when no account type is sent, so such a sign-up follows the business rules.
    bool consumer = false;
    bool foodAllowed = false;
    bool businessAllowed = false;
};

// Reads the members first and applies the rules afterwards, so a member of the wrong kind is
// reported before outdated terms or a weak password. The first failure ends the check, and a
// returned value has passed them all.
SignUpBody signUpBody(const Json& body) {
    SignUpBody read;
    read.email = requiredText(body, "email").trimmed();
    read.password = requiredText(body, "password");
    read.phone = optionalText(body, "phone").value_or(QString()).trimmed();
    read.company = optionalText(body, "company");
    read.country = optionalText(body, "country");
    read.invite = optionalText(body, "invite");
    read.referral = optionalText(body, "business_referral_code");
    const std::optional<QString> accountType = optionalText(body, "account_type");
    const std::optional<bool> food = optionalBool(body, "mcp_food_allowed");
    const std::optional<bool> business = optionalBool(body, "mcp_business_allowed");
    (void)optionalText(body, "app");
    // Only the exact current version is accepted. The answer is a 400 here, whereas accepting
    // terms on an existing account gives a 409 for the same mismatch.
    if (requiredText(body, "terms_version") != QLatin1String(kTermsVersion))
        throw CloudError(400, QStringLiteral("terms_outdated"),
                         QStringLiteral("Please accept the current terms to create your account."));
    if (accountType && *accountType != QStringLiteral("consumer") &&
        *accountType != QStringLiteral("business"))
        throw badRequest(QStringLiteral("\"account_type\" must be \"consumer\" or \"business\"."),
                         "account_type");
    read.consumer = accountType == QStringLiteral("consumer");
    // A business sign-up must state both choices, even if they are false. A consumer may leave
    // them out.
    if (!read.consumer && (!food || !business))
        throw badRequest(QStringLiteral("Both connector choices are required."), "mcp_food_allowed");
    // The fallback matters only for consumers, since anyone else without a choice has been refused
    // above.
    read.foodAllowed = food.value_or(false);
    read.businessAllowed = business.value_or(false);

    if (!plausibleAddress(read.email))
        throw invalidEmail();
    // Both bounds are allowed lengths, counted in UTF-16 units. The password isn't trimmed, so
    // spaces at its ends count and belong to it.
    if (read.password.size() < kShortestPassword || read.password.size() > kLongestPassword) {
        Json field = Json::object();
        field["field"] = "password";
        throw CloudError(400, QStringLiteral("weak_password"),
                         QStringLiteral("Use a password of 8 to 1,024 characters."), std::move(field));
    }
    if (!read.phone.isEmpty() && !plausiblePhone(read.phone)) {
        Json field = Json::object();
        field["field"] = "phone";
        throw CloudError(400, QStringLiteral("invalid_phone"),
                         QStringLiteral("Please enter a valid phone number."), std::move(field));
    }
    if (read.company && read.company->trimmed().size() > kLongestCompany)
        throw badRequest(QStringLiteral("The company name is too long."), "company");
    // Compiled once and reused. Only capitals match, so "gb" is refused and not corrected.
    static const QRegularExpression countryCode(QStringLiteral("^[A-Z]{2}$"));
    if (read.country && !countryCode.match(*read.country).hasMatch())
        throw badRequest(QStringLiteral("\"country\" must be a two-letter country code."), "country");
    return read;
}

// Everything that can be refused from the body, the invitation, the address or the referral is
// refused before the first write. The account, its business and its session are then created
// together.
Response authSignup(CloudState& state, const Request& request) {
    const SignUpBody body = signUpBody(bodyObject(request));
    // This form is used to compare, to look up and to store, so the different spellings that it
    // unifies lead to one account.
    const QString address = normalisedEmail(body.email);
    std::optional<InviteRecord> invite;
    if (body.invite) {
        invite = state.inviteByToken(*body.invite);
        // An unknown token, a used one and one sent to another address get the same answer, so a
        // token can't be used to learn whom it was meant for.
        if (!invite || invite->usedMs || normalisedEmail(invite->email) != address)
            throw CloudError(400, QStringLiteral("invalid_invite"),
                             QStringLiteral("This invitation has expired or was already used."));
    }
    if (state.account(address)) {
        // With an invitation waiting the person is told to sign in and join.
        const bool invited = invite || state.inviteCount(address) > 0;
        // The two codes let the client tell someone with a waiting invitation to sign in and join.
        // An invitation counts whether its token came with the request or it is merely on record
        // for the address.
        throw CloudError(409, invited ? QStringLiteral("email_taken_invite") : QStringLiteral("email_taken"),
                         QStringLiteral("You already have an account with this email. Sign in instead."));
    }
    // Only a code that is given is checked, and an unknown one stops the sign-up before anything
    // is stored.
    if (body.referral && !state.referralForExistingBusiness(*body.referral))
        throw CloudError(400, QStringLiteral("invalid_referral"),
                         QStringLiteral("This referral code isn't valid."));

    const QString id = QStringLiteral("acct_") + randomId().left(12);
    // Hashed before the transaction opens, so the work isn't done while it is held.
    const QString passwordRecord = hashPassword(body.password);
    // Declared outside the transaction so that its body can fill it in and the answer can be sent
    // once it has finished.
    Json answer = Json::object();
    state.file().transaction([&] {
        // The invitation reached this address, which confirms it.
        state.file().run(
            "INSERT INTO accounts (id, email, phone, password_hash, email_verified, email_code_hash) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {id, address, body.phone.isEmpty() ? QVariant() : QVariant(body.phone), passwordRecord,
             invite.has_value(), secretHash(kNewAccountEmailCode)});
        // Needs the account row inserted just above, because it ties the invitation to the new id.
        if (invite)
            state.acceptInvite(*invite, id);
        const QString company = body.company.value_or(QString()).trimmed();
        std::optional<MembershipRecord> opened;
        // A consumer gets no business even if a company is named, and neither does a business
        // sign-up with a blank name.
        if (!company.isEmpty() && !body.consumer) {
            NewBusiness business;
            business.name = company;
            business.country = body.country.value_or(QStringLiteral("GB"));
            business.mcpFoodAllowed = body.foodAllowed;
            business.mcpBusinessAllowed = body.businessAllowed;
            opened = state.createBusiness(id, business);
        }
        // Tokens and user are taken after the invitation and the business are in place, so the
        // user is read from the finished account and not from the state halfway through.
        const SessionTokens session = startSession(state, id);
        answer["user"] = userJson(activeAccount(state, id));
        answer["accessToken"] = platform::toStdString(session.accessToken);
        answer["refreshToken"] = platform::toStdString(session.refreshToken);
        answer["expiresIn"] = session.expiresIn;
        // Present only when this sign-up opened a business. Joining one through an invitation
        // doesn't add it.
        if (opened)
            answer["tenant"] = tenantJson(*opened);
    });
    return Response::json(answer);
}

// A browser sign-in finished at the cloud for this route, waiting for the app.
TokenRecord authPendingBrowserSignIn(CloudState& state, const char* route) {
    // The route name keeps the kinds of browser sign-in apart: "oauth", "link" and "business" each
    // match only their own. The app sends no code in these cases, so the first waiting sign-in is
    // the one it gets.
    std::optional<TokenRecord> pending =
        state.tokens().firstPending(TokenKind::browserSignIn, QLatin1String(route));
    if (!pending)
        throw CloudError(401, QStringLiteral("invalid_signin"),
                         QStringLiteral("No sign-in is waiting for this device. Please start again."));
    return std::move(*pending);
}

Response authRefresh(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    // The answer carries a full new pair, and the client has to replace both of its tokens, not
    // just the access token.
    const SessionTokens pair = rotateRefresh(state, requiredText(body, "refreshToken"));
    Json answer = Json::object();
    answer["accessToken"] = platform::toStdString(pair.accessToken);
    answer["refreshToken"] = platform::toStdString(pair.refreshToken);
    answer["expiresIn"] = pair.expiresIn;
    return Response::json(answer);
}

Response authLogout(CloudState& state, const Request& request) {
    // A refresh token alone ends only the renewals of its sign-in: the access token of a sign-in made just
    // to prove the person again lives out its short time.
    if (const std::optional<QString> refresh = optionalText(bodyObject(request), "refreshToken")) {
        // This way needs no access token. An unknown or already revoked refresh token is refused,
        // so signing out twice with the same one fails the second time.
        const std::optional<TokenRecord> token = state.tokens().find(TokenKind::refresh, *refresh);
        if (!token || token->revoked)
            throw unauthorized();
        // Revokes by id, while the path below revokes the whole family.
        state.tokens().revoke(token->id);
        return authOkAnswer();
    }
    // An expired access token still names the sign-in to end.
    const Caller caller = requireBearer(state, request, ExpiredToken::allowed);
    // Ends the caller's sign-in with all the tokens of its family and leaves the account's other
    // sign-ins alone.
    state.tokens().revokeFamily(caller.token.family);
    return authOkAnswer();
}

Response authLogoutAll(CloudState& state, const Request& request) {
    (void)bodyObject(request);
    const Caller caller = requireBearer(state, request);
    // Works by account and not by family, so it reaches the sign-in that made this request too.
    state.tokens().revokeAccount(caller.account.id);
    return authOkAnswer();
}

Response authOauthComplete(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const std::optional<QString> code = optionalText(body, "code");
    const std::optional<QString> verifier = optionalText(body, "verifier");
    const DeviceFields device = readDeviceFields(body, request.remoteAddress());
    // An empty code counts as none, and the sign-in is then one that finished in a browser. A
    // verifier has nothing to be checked against in that case, so sending one is an error.
    if (!code || code->isEmpty()) {
        if (verifier)
            throw badRequest(QStringLiteral("\"verifier\" comes only with \"code\"."), "verifier");
        return Response::json(
            finishSignIn(state, authPendingBrowserSignIn(state, "oauth"), device, AnswerKeys::camelCase));
    }
    const TokenRecord grant = liveOneTimeToken(state, TokenKind::oauth, *code);
    // The verifier is turned into its challenge and compared with the one kept in the grant. The
    // code alone is therefore not enough: it must come from whoever started the sign-in.
    const std::string challenge = platform::toStdString(verifierChallenge(verifier.value_or(QString())));
    if (grant.data.value("challenge", std::string()) != challenge)
        throw CloudError(400, QStringLiteral("invalid_verifier"),
                         QStringLiteral("This sign-in was started somewhere else. Please start again."));
    return Response::json(finishSignIn(state, grant, device, AnswerKeys::camelCase));
}

Response authLoginLinkConfirm(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const std::optional<QString> token = optionalText(body, "token");
    // A missing value and an explicit false are both refused, because an empty optional isn't
    // equal to true. This happens before the token is looked up.
    if (optionalBool(body, "confirm") != true)
        throw badRequest(QStringLiteral("\"confirm\" must be true."), "confirm");
    const DeviceFields device = readDeviceFields(body, request.remoteAddress());
    // With a token, this redeems the link sent by authLoginLink. With none, or an empty one, it
    // picks up a link that was opened in a browser.
    const TokenRecord link = token && !token->isEmpty()
                                 ? liveOneTimeToken(state, TokenKind::loginLink, *token)
                                 : authPendingBrowserSignIn(state, "link");
    return Response::json(finishSignIn(state, link, device, AnswerKeys::camelCase));
}

Response authBusinessBrowserComplete(CloudState& state, const Request& request) {
    // No code is read from this body, only the device fields, since the sign-in itself was
    // finished in the browser.
    const DeviceFields device = readDeviceFields(bodyObject(request), request.remoteAddress());
    return Response::json(
        finishSignIn(state, authPendingBrowserSignIn(state, "business"), device, AnswerKeys::camelCase));
}

Response authStreamTicket(CloudState& state, const Request& request) {
    (void)bodyObject(request);
    const Caller caller = requireBearer(state, request);
    const qint64 lifetime = state.lifetimes().ticket;
    // The ticket carries the family of the caller's token, so revoking that family covers it as
    // well. The same lifetime is used for the token and reported to the client.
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
    // Someone else's credential gets the same answer as an unknown id, so the reply doesn't show
    // that it exists.
    if (!credential || credential->account != caller.account.id)
        throw notFound();
    // Revoking the credential ends the sign-in it stood for.
    state.tokens().revokeFamily(credential->family);
    return authOkAnswer();
}

} // namespace

// Registers the handlers and gives each the state it needs. The state is held by plain pointer and
// must outlive the routes, while the outbox is shared with whoever else holds it.
void addAuthRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox) {
    CloudState* s = &state;
    // Captures by reference, which is fine because it is used only inside this function. The
    // handler it registers outlives the call and so copies the state pointer and the function
    // pointer.
    const auto post = [&](const char* path, Response (*answer)(CloudState&, const Request&)) {
        routes.add("POST", QLatin1String(path),
                   [s, answer](const Request& request) { return answer(*s, request); });
    };
    routes.add("GET", QStringLiteral("/api/auth/options"), authOptions);
    // One record serves every login request. Creating it inside the handler would start the count
    // afresh each time, and the limit would not be reached.
    const auto wrong = std::make_shared<WrongPasswords>();
    routes.add("POST", QStringLiteral("/api/auth/login"),
               [s, wrong](const Request& request) { return authLogin(*s, *wrong, request); });
    routes.add("POST", QStringLiteral("/api/auth/login-link"),
               [s, outbox](const Request& request) { return authLoginLink(*s, *outbox, request); });
    routes.add("POST", QStringLiteral("/api/auth/check-email"), authCheckEmail);
    post("/api/auth/signup", authSignup);
    post("/api/auth/refresh", authRefresh);
    post("/api/auth/logout", authLogout);
    post("/api/auth/logout-all", authLogoutAll);
    post("/api/auth/oauth/complete", authOauthComplete);
    post("/api/auth/login-link/confirm", authLoginLinkConfirm);
    post("/api/auth/business-browser/complete", authBusinessBrowserComplete);
    post("/api/auth/stream-ticket", authStreamTicket);
    routes.add("DELETE", QStringLiteral("/api/auth/device-credential/{id}"),
               [s](const Request& request) { return authDeleteDeviceCredential(*s, request); });
}

} // namespace cloud_standin
