// Proving a person with a code or a link: step-up codes, the address confirmation link, phone sign-in, the
// person's own phone and password recovery. Every code and link "sent" goes to the outbox, which only the
// control prefix reads.

#include "tools/standins/cloud/routes/verification.h"
#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sent_codes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sign_in.h"

#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// How long a confirmed step-up counts.
constexpr qint64 kElevatedMinutes = 10;

Response okAnswer() {
    return Response::json(Json{{"ok", true}});
}

CloudError invalidPhone() {
    Json field = Json::object();
    field["field"] = "phone";
    return CloudError(400, QStringLiteral("invalid_phone"),
                      QStringLiteral("Enter the number with its country code, such as +44 7700 900123."),
                      std::move(field));
}

CloudError smsUnavailable() {
    return CloudError(400, QStringLiteral("sms_unavailable"),
                      QStringLiteral("Text messages can't be sent right now. Please use your email."));
}

CloudError invalidMethod() {
    Json field = Json::object();
    field["field"] = "method";
    return CloudError(400, QStringLiteral("invalid_method"),
                      QStringLiteral("That way of confirming isn't available for this account."),
                      std::move(field));
}

CloudError weakPassword() {
    Json field = Json::object();
    field["field"] = "password";
    return CloudError(400, QStringLiteral("weak_password"),
                      QStringLiteral("Use a password of 8 to 1,024 characters."), std::move(field));
}

CloudError phoneConflict() {
    return CloudError(409, QStringLiteral("phone_account_conflict"),
                      QStringLiteral("This number belongs to more than one account. Please use your email."));
}

// Both limits are themselves allowed. size() counts UTF-16 units, so a character outside the basic
// plane, such as an emoji, counts as two.
void requireStrongPassword(const QString& password) {
    if (password.size() < kShortestPassword || password.size() > kLongestPassword)
        throw weakPassword();
}

// Text messages cost money: the same number gets another code only after the resend time.
void requireResendTime(SentCodes& codes, const QString& scope, const Outbox& outbox, qint64 nowMs) {
    // Must run before the new code is issued, since it measures from the last one sent under this
    // scope. A scope without an earlier code passes at once, and so does any request when the wait
    // is set to 0.
    const std::optional<qint64> last = codes.lastSentMs(scope);
    const qint64 waitMs = qint64(outbox.switches.resendAfterSeconds) * 1000;
    if (!last || nowMs - *last >= waitMs)
        return;
    Json extra = Json::object();
    // Rounded up to whole seconds, so that a client waiting exactly this long isn't refused again.
    // With a wait of 60 s and 12,300 ms gone, 47,700 ms remain and the answer says 48; plain
    // division would say 47.
    extra["retry_after_seconds"] = (waitMs - (nowMs - *last) + 999) / 1000;
    throw CloudError(429, QStringLiteral("rate_limited"),
                     QStringLiteral("Please wait a little before asking for another code."),
                     std::move(extra));
}

// Accounts whose phone is this number.
QStringList accountsWithPhone(CloudState& state, const QString& phone) {
    // Compares normalised forms in code rather than in SQL, because a stored number may be written
    // differently: "07700 900123" matches "+447700900123". `phone` must already be normalised. A
    // stored number that can't be normalised matches nothing.
    QStringList ids;
    for (const QVariantList& row :
         state.file().rows("SELECT id, phone FROM accounts WHERE phone IS NOT NULL")) {
        if (normalisedPhone(row[1].toString()) == phone)
            ids.append(row[0].toString());
    }
    return ids;
}

QString requiredPhone(const Json& body) {
    // An empty number is a wrong number, not a malformed request.
    const std::optional<QString> phone = normalisedPhone(optionalText(body, "phone").value_or(QString()));
    if (!phone)
        throw invalidPhone();
    return *phone;
}

// What the handlers share. Both members are references, so the state must outlive the routes,
// while the outbox is held by the shared pointer captured next to the desk.
struct Desk {
    CloudState& state;
    Outbox& outbox;

    SentCodes codes() { return SentCodes(state.file(), state.clock()); }

    // Records a message that carries a code and no link. The handlers' answers don't contain the
    // code, so the outbox is where it can be read.
    void send(const QString& kind, const QString& via, const QString& to, const QString& account,
              std::optional<QString> code) {
        outbox.add({kind, via, to, account, std::move(code), std::nullopt, state.nowMs()});
    }

    // Keeps both the bare token and the finished link, always addressed to the account's e-mail.
    // The code is left out unless the message offers typing one as well.
    void sendLink(const QString& kind, const AccountRecord& account, const char* path, const QString& token,
                  std::optional<QString> code = {}) {
        outbox.add({kind, QStringLiteral("email"), account.email, account.id, std::move(code), token,
                    state.nowMs(), emailLink(path, token)});
    }

    // Called before a code is issued, so a refusal leaves no code behind and doesn't start the
    // resend wait.
    void requireSms() const {
        if (!outbox.switches.smsAvailable)
            throw smsUnavailable();
    }
};

// --- step-up -----------------------------------------------------------------------------------------

QString stepUpScope(const AccountRecord& account, const QString& method) {
    // The method is part of the scope, so a code sent by e-mail can't be redeemed as a text
    // message code. stepUpSend and stepUpVerify must build it in the same way.
    return QStringLiteral("stepup:%1:%2").arg(account.id, method);
}

Response stepUpSend(Desk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    const QString method = requiredText(bodyObject(request), "method");
    // An authenticator code is never sent: the app makes it.
    if (method == u"totp" || !stepUpMethods(account).contains(method))
        throw invalidMethod();
    QString to = account.email;
    if (method == u"sms") {
        desk.requireSms();
        // A stored number that can't be normalised is used as it was written. The fallback is
        // evaluated even when it isn't needed, so the phone must be set here; that rests on
        // stepUpMethods offering "sms" only to accounts with a number.
        to = normalisedPhone(account.phone.value_or(QString())).value_or(*account.phone);
    }
    const QString code = desk.codes().issue(stepUpScope(account, method), to);
    desk.send(QStringLiteral("stepup"), method == u"sms" ? QStringLiteral("sms") : QStringLiteral("email"),
              to, account.id, code);
    return okAnswer();
}

Response stepUpVerify(Desk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    const Json body = bodyObject(request);
    const QString method = requiredText(body, "method");
    const QString code = requiredText(body, "code");
    // The body names the method afresh, so it is checked again: it needn't be the one stepUpSend
    // was given, and the account may have changed in between.
    if (!stepUpMethods(account).contains(method))
        throw invalidMethod();
    if (method == u"totp") {
        // Authenticator codes are worked out from the secret and have no entry among the sent
        // codes, so they take their own path. For the others redeem has to refuse by throwing, as
        // its result is dropped.
        if (!desk.state.totpMatches(account.id, code))
            throw CloudError(
                400, QStringLiteral("invalid_code"),
                QStringLiteral("That code didn't work. Check your authenticator app and try again."));
    } else {
        (void)desk.codes().redeem(stepUpScope(account, method), code);
    }
    // Counted from this moment: 10 minutes are 600,000 ms. The time is kept by account id, and the
    // client is told the same moment that is stored.
    const qint64 until = desk.state.nowMs() + kElevatedMinutes * 60'000;
    desk.state.setElevatedUntil(account.id, until);
    Json answer = Json::object();
    answer["ok"] = true;
    answer["until"] = platform::toStdString(isoTimeText(until));
    return Response::json(answer);
}

// --- the address confirmation link -------------------------------------------------------------------

Response verifyEmailLink(Desk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const QString token = requiredText(body, "token");
    // A missing key and false are both refused; only an explicit true goes on.
    if (optionalBool(body, "confirm") != true)
        throw badRequest(QStringLiteral("\"confirm\" must be true."), "confirm");
    const std::optional<TokenRecord> link = desk.state.tokens().find(TokenKind::verifyEmail, token);
    // A link can outlive its account. That case gets the same answer as an unknown or revoked
    // token.
    const std::optional<AccountRecord> account =
        link ? desk.state.account(link->account) : std::optional<AccountRecord>();
    if (!link || link->revoked || !account)
        throw CloudError(401, QStringLiteral("invalid_token"),
                         QStringLiteral("This link is no longer valid. Please ask for a new one."));
    // Opening the link again only tells what is already true.
    if (link->usedMs && account->emailVerified)
        return Response::json(Json{{"ok", true}, {"already_verified", true}});
    // Use is judged before expiry, so reopening a used link of a confirmed address still succeeds
    // after the link's time is over. A used link whose account isn't confirmed, for instance
    // because the address changed later, is refused.
    if (link->usedMs)
        throw CloudError(401, QStringLiteral("invalid_token"),
                         QStringLiteral("This link is no longer valid. Please ask for a new one."));
    if (link->expiredAt(desk.state.nowMs()))
        throw tokenExpired();
    desk.state.tokens().markUsed(link->id);
    desk.state.markEmailVerified(account->id);
    // `account` was read before markEmailVerified, so this tells the earlier state: false when
    // this link did the confirming, true when the address had been confirmed some other way.
    return Response::json(Json{{"ok", true}, {"already_verified", account->emailVerified}});
}

// --- phone sign-in ------------------------------------------------------------------------------------

Response phoneSignInStart(Desk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const QString phone = requiredPhone(body);
    (void)requiredText(body, "app");
    desk.requireSms();
    const QStringList owners = accountsWithPhone(desk.state, phone);
    // The code alone couldn't tell which of several accounts is meant, so a shared number is
    // refused before anything is issued.
    if (owners.size() > 1)
        throw phoneConflict();
    SentCodes codes = desk.codes();
    // Uses the same scope under which issueSignInChallenge files the code, so the wait belongs to
    // the number, whether or not it has an account yet.
    requireResendTime(codes, signInScope(phone), desk.outbox, desk.state.nowMs());
    // Empty when nobody has the number. The challenge then carries no account, and
    // phoneSignInConfirm creates one after the code has proved the number.
    const QString account = owners.value(0);
    const PhoneChallenge challenge = issueSignInChallenge(desk.state, account, phone);
    desk.send(QStringLiteral("sms"), QStringLiteral("sms"), phone, account, challenge.code);
    Json answer = Json::object();
    answer["phone"] = platform::toStdString(phone);
    answer["resend_after_seconds"] = desk.outbox.switches.resendAfterSeconds;
    // The client gets only the token; the code goes to the phone. phoneSignInConfirm needs both.
    answer["challenge_token"] = platform::toStdString(challenge.challengeToken);
    return Response::json(answer);
}

// A number new to the service gets its own account, known by that number only.
AccountRecord phoneAccount(CloudState& state, const QString& phone) {
    const QString id = QStringLiteral("acct_") + randomId().left(12);
    // The address is filled from the id, which makes it unique to the account, and ".invalid" is a
    // reserved ending that can't receive mail. The number counts as verified at once because the
    // caller has already checked the code sent to it.
    state.file().run("INSERT INTO accounts (id, email, phone, phone_verified) VALUES (?, ?, ?, 1)",
                     {id, id + QStringLiteral("@phone.invalid"), phone});
    return *state.account(id);
}

Response phoneSignInConfirm(Desk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const QString challengeToken = requiredText(body, "challenge_token");
    const QString code = requiredText(body, "code");
    DeviceFields device;
    device.totp = optionalText(body, "totp");
    TokenRecord challenge = liveOneTimeToken(desk.state, TokenKind::phoneChallenge, challengeToken);
    SentCodes codes = desk.codes();
    // check only compares and leaves the code unspent, so a failure later in the sign-in doesn't
    // cost the person the code. The challenge's id ties the code to this challenge: one from an
    // earlier request for the same number doesn't fit.
    const SentCode sent = codes.check(signInScope(challenge.ref), code, challenge.id);
    Json answer;
    // A two-step account without its authenticator code keeps both the challenge and its code.
    desk.state.file().transaction([&] {
        // Spending the code, creating the account and signing in share one transaction. If
        // finishSignIn throws for want of an authenticator code, a new account isn't left behind
        // either.
        codes.spend(sent.id);
        // The new id is set on the local challenge, because finishSignIn takes the account to sign
        // in from there.
        if (challenge.account.isEmpty())
            challenge.account = phoneAccount(desk.state, sent.target).id;
        else
            desk.state.file().run("UPDATE accounts SET phone_verified = 1 WHERE id = ? AND phone IS NOT NULL",
                                  {challenge.account});
        answer = finishSignIn(desk.state, challenge, device, AnswerKeys::snakeCase);
    });
    return Response::json(answer);
}

// --- the person's own phone ---------------------------------------------------------------------------

QString phoneScope(const AccountRecord& account) {
    // Built from the account, not the number, so the resend wait also covers a change of number:
    // asking for a code to a second number right after the first is refused until the time is up.
    return QStringLiteral("phone:") + account.id;
}

Response myPhone(Desk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    // A verified mark without a number doesn't count. The same value goes out under both
    // "verified" and "phone_verified", while "phone" is left out altogether when there is none.
    const bool verified = account.phone && account.phoneVerified;
    Json answer = Json::object();
    if (account.phone)
        answer["phone"] = platform::toStdString(*account.phone);
    answer["verified"] = verified;
    answer["available"] = desk.outbox.switches.smsAvailable;
    answer["phone_verified"] = verified;
    answer["contact_ask"] = account.contactAsk;
    return Response::json(answer);
}

Response myPhoneStart(Desk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    const Json body = bodyObject(request);
    const QString phone = requiredPhone(body);
    (void)requiredText(body, "app");
    desk.requireSms();
    const QStringList owners = accountsWithPhone(desk.state, phone);
    // Passes when nobody has the number or when this account is its only owner, so a person can
    // confirm the number already on file. A number shared with another account is refused even if
    // this account has it too.
    if (!owners.isEmpty() && owners != QStringList{account.id})
        throw phoneConflict();
    SentCodes codes = desk.codes();
    requireResendTime(codes, phoneScope(account), desk.outbox, desk.state.nowMs());
    // The number waits as the code's target; the account keeps its old one until myPhoneVerify.
    const QString code = codes.issue(phoneScope(account), phone);
    desk.send(QStringLiteral("phone"), QStringLiteral("sms"), phone, account.id, code);
    Json answer = Json::object();
    answer["ok"] = true;
    answer["phone"] = platform::toStdString(phone);
    answer["resend_after_seconds"] = desk.outbox.switches.resendAfterSeconds;
    return Response::json(answer);
}

Response myPhoneVerify(Desk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    const QString code = requiredText(bodyObject(request), "code");
    const SentCode sent = desk.codes().redeem(phoneScope(account), code);
    // Stores the number the code was sent to, and clears contact_ask in the same update because
    // the person has now given a number.
    desk.state.file().run("UPDATE accounts SET phone = ?, phone_verified = 1, contact_ask = 0 WHERE id = ?",
                          {sent.target, account.id});
    Json answer = Json::object();
    answer["ok"] = true;
    answer["phone"] = platform::toStdString(sent.target);
    return Response::json(answer);
}

Response myPhoneLater(Desk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    (void)bodyObject(request);
    // Only the asking stops; the number and its verified mark stay as they are. The body is read
    // merely to refuse a malformed one.
    desk.state.file().run("UPDATE accounts SET contact_ask = 0 WHERE id = ?", {account.id});
    return okAnswer();
}

// --- password recovery --------------------------------------------------------------------------------

// Who a recovery request is about and how it reaches them. The checks look only at the request, never at
// whether the account exists, so refusals tell nobody who has one.
struct Recovery {
    QString email;
    QString method;
    // Set exactly when the method is "sms", which recoveryOf ensures. The functions below
    // therefore choose the channel by testing this field instead of comparing the method again.
    std::optional<QString> phone;
};

Recovery recoveryOf(const Json& body) {
    Recovery recovery;
    recovery.email = normalisedEmail(requiredText(body, "email"));
    recovery.method = requiredText(body, "method");
    const std::optional<QString> phone = optionalText(body, "phone");
    // The form check is deliberately slight: not empty, not too long and an "@" somewhere. Whether
    // the address belongs to anyone is left to recoveryAccount.
    if (recovery.email.isEmpty() || recovery.email.size() > kLongestAddress ||
        !recovery.email.contains(u'@')) {
        Json field = Json::object();
        field["field"] = "email";
        throw CloudError(400, QStringLiteral("invalid_email"),
                         QStringLiteral("Please enter a valid email address."), std::move(field));
    }
    if (recovery.method != u"email" && recovery.method != u"sms")
        throw badRequest(QStringLiteral("\"method\" must be \"email\" or \"sms\"."), "method");
    // A number sent along with "email" is refused rather than ignored, since otherwise `phone`
    // would no longer tell the two methods apart.
    if (recovery.method == u"email" && phone)
        throw badRequest(QStringLiteral("\"phone\" goes only with the method \"sms\"."), "phone");
    if (recovery.method == u"sms") {
        recovery.phone = normalisedPhone(phone.value_or(QString()));
        if (!recovery.phone)
            throw invalidPhone();
    }
    return recovery;
}

// The account a recovery may reach: active, and for text messages only through its verified phone.
std::optional<AccountRecord> recoveryAccount(CloudState& state, const Recovery& recovery) {
    std::optional<AccountRecord> account = state.account(recovery.email);
    if (!account || account->status != u"active")
        return std::nullopt;
    // Both sides are normalised, so spacing and the form of the country code don't matter. A
    // stored number that can't be normalised gives no value and so never equals the requested one.
    if (recovery.phone &&
        (!account->phoneVerified || normalisedPhone(account->phone.value_or(QString())) != recovery.phone))
        return std::nullopt;
    return account;
}

// setPassword writes these same strings out by hand, so a change of format here must be made there
// too.
QString resetScope(const AccountRecord& account, const QString& method) {
    return QStringLiteral("reset:%1:%2").arg(account.id, method);
}

Response passwordResetSend(Desk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const Recovery recovery = recoveryOf(body);
    (void)requiredText(body, "app");
    // Asked before the account is looked up, so that switched-off text messages give the same
    // refusal to everyone.
    if (recovery.phone)
        desk.requireSms();
    const std::optional<AccountRecord> account = recoveryAccount(desk.state, recovery);
    // The answer is the same as when a message was sent, so it doesn't show whether the account
    // exists.
    if (!account)
        return okAnswer();
    // A text message goes to the number in the request, which recoveryAccount has matched to the
    // account's verified one. An e-mail goes to the address on file.
    const QString code =
        desk.codes().issue(resetScope(*account, recovery.method), recovery.phone.value_or(account->email));
    if (recovery.phone) {
        desk.send(QStringLiteral("reset"), QStringLiteral("sms"), *recovery.phone, account->id, code);
        return okAnswer();
    }
    // The e-mail carries both: a link to open and the code to type.
    const IssuedToken link = desk.state.tokens().issue(
        TokenKind::passwordReset, {.account = account->id, .lifetimeSeconds = desk.state.lifetimes().link});
    // The code is redeemed by passwordResetWithCode and the link by passwordResetConfirm. Either
    // one is enough, and setPassword then ends the other.
    desk.sendLink(QStringLiteral("reset"), *account, "/reset-password", link.value, code);
    return okAnswer();
}

// A new password ends every way into the account that the old one may have opened.
void setPassword(Desk& desk, const QString& accountId, const QString& password) {
    // Hashed before the transaction opens, so the database isn't held while the hash is worked
    // out.
    const QString record = hashPassword(password);
    desk.state.file().transaction([&] {
        desk.state.file().run("UPDATE accounts SET password_hash = ? WHERE id = ?", {record, accountId});
        SentCodes codes = desk.codes();
        // Both methods are ended whichever one was used, so a code still waiting on the phone
        // can't change the password again after a reset by e-mail. One transaction covers this,
        // the new hash and the revoked tokens, so the new password isn't stored while old ways in
        // remain.
        codes.end(QStringLiteral("reset:%1:email").arg(accountId));
        codes.end(QStringLiteral("reset:%1:sms").arg(accountId));
        desk.state.tokens().revokeAccount(accountId);
    });
}

Response passwordResetWithCode(Desk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const Recovery recovery = recoveryOf(body);
    const QString code = requiredText(body, "code");
    const QString password = requiredText(body, "password");
    // Comes before the code is redeemed, so a password that is too short doesn't use the code up.
    requireStrongPassword(password);
    const std::optional<AccountRecord> account = recoveryAccount(desk.state, recovery);
    // An account that can't be reached is reported as a wrong code, which keeps its absence out of
    // the answer.
    if (!account)
        throw CloudError(400, QStringLiteral("invalid_code"),
                         QStringLiteral("That code isn't right, or it's too old. Ask for a new one."));
    (void)desk.codes().redeem(resetScope(*account, recovery.method), code);
    setPassword(desk, account->id, password);
    return okAnswer();
}

Response passwordResetConfirm(Desk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const QString token = requiredText(body, "token");
    const QString password = requiredText(body, "password");
    const TokenRecord link = liveOneTimeToken(desk.state, TokenKind::passwordReset, token);
    requireStrongPassword(password);
    // Marked only after the password has passed, so a refused one leaves the link usable for
    // another try.
    desk.state.tokens().markUsed(link.id);
    setPassword(desk, link.account, password);
    return okAnswer();
}

// --- control prefix -----------------------------------------------------------------------------------

Response controlRefusal(int status, const QString& message) {
    // Only 404 has its own name; any other status is labelled "bad_request".
    return standinError(status, status == 404 ? QStringLiteral("not_found") : QStringLiteral("bad_request"),
                        message);
}

// An empty body counts as {}, so a caller may send nothing at all. No value means text that isn't
// JSON or JSON that isn't an object, which the callers turn into a 400.
std::optional<Json> controlJson(const Request& request) {
    if (request.body().trimmed().isEmpty())
        return Json::object();
    std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object())
        return std::nullopt;
    return body;
}

Response outboxAnswer(CloudState& state, const Outbox& outbox, const Request& request) {
    QString account = request.queryValue(QStringLiteral("account"));
    if (!account.isEmpty()) {
        const std::optional<AccountRecord> found = state.account(account);
        if (!found)
            return controlRefusal(404, QStringLiteral("No account \"%1\".").arg(account));
        // Messages are filed under the account's id, so whatever name the query used is replaced
        // by it. Without the parameter the filter stays empty and the lookup is skipped.
        account = found->id;
    }
    QString to = request.queryValue(QStringLiteral("to"));
    // Messages to phones are kept with normalised numbers, so a query for "07700 900123" has to
    // become "+447700900123" to match. Anything that isn't a phone number is passed on as typed.
    if (const std::optional<QString> phone = normalisedPhone(to); phone && !to.contains(u'@'))
        to = *phone;
    return Response::json(outbox.toJson(account, to, request.queryValue(QStringLiteral("kind"))));
}

Json switchesJson(const Outbox::Switches& switches) {
    return Json{{"resendAfterSeconds", switches.resendAfterSeconds}, {"smsAvailable", switches.smsAvailable}};
}

Response setSwitches(Outbox& outbox, const Request& request) {
    const std::optional<Json> body = controlJson(request);
    if (!body)
        return controlRefusal(400, QStringLiteral("The body must be a JSON object."));
    // Changes are gathered in a copy and stored at the end, so a bad second key doesn't leave the
    // first one applied. Keys that aren't sent keep their present value.
    Outbox::Switches switches = outbox.switches;
    if (const auto it = body->find("resendAfterSeconds"); it != body->end()) {
        // The type is checked before the value is read, and the range on 64 bits before the cast
        // to int, so a huge number is refused instead of being cut down. 60.0 isn't an integer
        // here and is refused too.
        if (!it->is_number_integer() || it->get<qint64>() < 0 || it->get<qint64>() > 3600)
            return controlRefusal(
                400, QStringLiteral("\"resendAfterSeconds\" must be a whole number from 0 to 3600."));
        switches.resendAfterSeconds = int(it->get<qint64>());
    }
    if (const auto it = body->find("smsAvailable"); it != body->end()) {
        if (!it->is_boolean())
            return controlRefusal(400, QStringLiteral("\"smsAvailable\" must be true or false."));
        switches.smsAvailable = it->get<bool>();
    }
    outbox.switches = switches;
    return Response::json(switchesJson(switches));
}

// POST "/_standin/email-link" {"account", "kind": "verify" or "reset"}: the link an e-mail would carry.
Response issueEmailLink(Desk& desk, const Request& request) {
    const std::optional<Json> body = controlJson(request);
    // A missing key reads as null, which isn't a string, so absent and wrongly typed values share
    // one refusal. The two get calls below rely on this check.
    if (!body || !body->value("account", Json()).is_string() || !body->value("kind", Json()).is_string())
        return controlRefusal(400, QStringLiteral("\"account\" and \"kind\" are required."));
    const QString kind = platform::toQString((*body)["kind"].get<std::string>());
    if (kind != u"verify" && kind != u"reset")
        return controlRefusal(400, QStringLiteral("\"kind\" must be \"verify\" or \"reset\"."));
    const QString name = platform::toQString((*body)["account"].get<std::string>());
    const std::optional<AccountRecord> account = desk.state.account(name);
    if (!account)
        return controlRefusal(404, QStringLiteral("No account \"%1\".").arg(name));
    // Issues the same kinds of token that verifyEmailLink and passwordResetConfirm look for, with
    // the ordinary link lifetime, so the result works in the real routes. A reset made here has a
    // link but no code to type.
    const IssuedToken link =
        desk.state.tokens().issue(kind == u"verify" ? TokenKind::verifyEmail : TokenKind::passwordReset,
                                  {.account = account->id, .lifetimeSeconds = desk.state.lifetimes().link});
    if (kind == u"verify")
        desk.sendLink(QStringLiteral("email"), *account, "/verify-email", link.value);
    else
        desk.sendLink(QStringLiteral("reset"), *account, "/reset-password", link.value);
    return Response::json(Json{{"token", platform::toStdString(link.value)}});
}

} // namespace

// Reduces the ways of writing a number to one form, "+" and digits, so numbers can be compared as
// text. A "+" counts only as the first character after trimming, and spaces, hyphens and round
// brackets are skipped. A number already in this form comes back unchanged.
std::optional<QString> normalisedPhone(const QString& typed) {
    QString digits;
    bool plus = false;
    const QString text = typed.trimmed();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c == QLatin1Char('+') && i == 0)
            plus = true;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('(') &&
                 c != QLatin1Char(')'))
            return std::nullopt;
    }
    // "00" is the dialled way of writing "+": "0044 7700 900123" becomes 447700900123 with the
    // country code known, and so skips the UK reading below.
    if (!plus && digits.startsWith(QStringLiteral("00"))) {
        plus = true;
        digits.remove(0, 2);
    }
    // A number without a country code is read as a UK one ("07700 900123").
    if (!plus) {
        // Needs the leading 0 and 10 or 11 digits. For "07700 900123" the 0 is dropped and 44 put
        // in front, giving "+447700900123"; "7700 900123" is refused, as its country can't be
        // told.
        if (!digits.startsWith(u'0') || digits.size() < 10 || digits.size() > 11)
            return std::nullopt;
        digits = QStringLiteral("44") + digits.mid(1);
    }
    // International numbers have at most 15 digits, and no country code starts with 0.
    if (digits.size() < 7 || digits.size() > 15 || digits.startsWith(u'0'))
        return std::nullopt;
    return QStringLiteral("+") + digits;
}

// The handle is a normalised number or, for a challenge without one, an account id. The challenge
// keeps it as its `ref`, from which phoneSignInConfirm builds the same scope again.
QString signInScope(const QString& handle) {
    return QStringLiteral("signin:") + handle;
}

// At least one of the account and the phone must be given, or the handle is empty. An empty
// account alone is normal: it marks a number that is new to the service.
PhoneChallenge issueSignInChallenge(CloudState& state, const QString& accountId, const QString& phone) {
    // A control-made challenge for an account without a phone is known by the account instead.
    const QString handle = phone.isEmpty() ? accountId : phone;
    PhoneChallenge challenge;
    state.file().transaction([&] {
        // The token comes first because the code is bound to its id. The shared transaction keeps
        // a token from being stored without its code.
        const IssuedToken token = state.tokens().issue(
            TokenKind::phoneChallenge,
            {.account = accountId, .ref = handle, .lifetimeSeconds = state.lifetimes().link});
        challenge.challengeToken = token.value;
        challenge.code =
            SentCodes(state.file(), state.clock()).issue(signInScope(handle), phone, token.record.id);
    });
    return challenge;
}

void addVerificationRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox) {
    auto desk = std::make_shared<Desk>(Desk{state, *outbox});
    // Captures by reference, as it is used only while the routes are being registered. The
    // handlers inside copy the shared pointers, which keep the desk and the outbox it refers to
    // alive after this function returns.
    const auto add = [&](const char* method, const char* path, Response (*answer)(Desk&, const Request&)) {
        routes.add(method, QLatin1String(path),
                   [desk, outbox, answer](const Request& request) { return answer(*desk, request); });
    };
    add("POST", "/api/auth/stepup/send", stepUpSend);
    add("POST", "/api/auth/stepup/verify", stepUpVerify);
    add("POST", "/api/auth/verify-email", verifyEmailLink);
    add("POST", "/api/auth/phone/start", phoneSignInStart);
    add("POST", "/api/auth/phone/confirm", phoneSignInConfirm);
    add("GET", "/api/me/phone", myPhone);
    add("POST", "/api/me/phone/start", myPhoneStart);
    add("POST", "/api/me/phone/verify", myPhoneVerify);
    add("POST", "/api/me/phone/later", myPhoneLater);
    add("POST", "/api/auth/password-reset", passwordResetSend);
    add("POST", "/api/auth/password-reset/code", passwordResetWithCode);
    add("POST", "/api/auth/password-reset/confirm", passwordResetConfirm);
}

void addVerificationControlRoutes(platform::http::Router& router, CloudState& state,
                                  std::shared_ptr<Outbox> outbox) {
    // A second desk over the given state and outbox. Switches set through these routes reach
    // requireSms and requireResendTime in the account routes when both functions are given the
    // same outbox.
    auto desk = std::make_shared<Desk>(Desk{state, *outbox});
    CloudState* s = &state;
    router.get(QStringLiteral("/_standin/outbox"),
               [s, outbox](Request request) { return readyAnswer(outboxAnswer(*s, *outbox, request)); });
    // Empties the list for all accounts at once; the codes and links already issued stay valid,
    // since they are kept in the state and not in the outbox.
    router.add("DELETE", QStringLiteral("/_standin/outbox"), [outbox](Request) {
        outbox->clear();
        return readyAnswer(okAnswer());
    });
    router.get(QStringLiteral("/_standin/verification"),
               [outbox](Request) { return readyAnswer(Response::json(switchesJson(outbox->switches))); });
    router.post(QStringLiteral("/_standin/verification"),
                [outbox](Request request) { return readyAnswer(setSwitches(*outbox, request)); });
    router.post(QStringLiteral("/_standin/email-link"),
                [desk, outbox](Request request) { return readyAnswer(issueEmailLink(*desk, request)); });
}

} // namespace cloud_standin
