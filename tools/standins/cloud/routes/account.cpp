// The signed-in person's own account: name, password, re-check codes, e-mail change, trusted devices.

#include "tools/standins/cloud/routes/routes.h"

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sent_codes.h"
#include "tools/standins/cloud/sessions.h"

#include <QVariant>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// QString::size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
// counts as two against these limits.
constexpr qsizetype kLongestName = 200;
constexpr qsizetype kShortestNewPassword = 10;
constexpr qsizetype kLongestNewPassword = 1024;

// What the handlers below share. Both members are references, so the desk keeps neither object
// alive. codes() builds a new SentCodes on each call, so a code issued in one request and redeemed
// in a later one has to be found through the state file, not through the object.
struct AccountDesk {
    CloudState& state;
    Outbox& outbox;

    SentCodes codes() { return SentCodes(state.file(), state.clock()); }
};

// A re-check code is for one purpose of one account: one for an e-mail change does not give a business away.
QString reauthScope(const AccountRecord& account, const QString& purpose) {
    // For account "a1" and purpose "email" this gives "reauth:a1:email". Issuing and redeeming
    // must build the same text, or the code will not be found.
    return QStringLiteral("reauth:") + account.id + u':' + purpose;
}

// For the password given with an e-mail change; changePassword builds its own answer because that
// one also names the field "current".
CloudError wrongPassword() {
    return CloudError(403, QStringLiteral("wrong_password"), QStringLiteral("That password isn't right."));
}

Response setName(AccountDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    const QString name = requiredText(bodyObject(request), "name").trimmed();
    // The name is tested after trimming: "   " passes requiredText and is refused here, while ""
    // is already refused there as missing.
    if (name.isEmpty() || name.size() > kLongestName)
        throw CloudError(400, QStringLiteral("invalid_name"),
                         QStringLiteral("Enter a name of 1 to 200 characters."), Json{{"field", "name"}});
    desk.state.file().run("UPDATE accounts SET name = ? WHERE id = ?", {name, caller.account.id});
    // The account is read again because caller.account still holds the name from before the
    // update.
    return Response::json(Json{{"user", userJson(*desk.state.account(caller.account.id))}});
}

// Other sign-ins of the account stay: the page tells the person so.
Response changePassword(AccountDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    const Json body = bodyObject(request);
    const QString current = requiredText(body, "current");
    const QString next = requiredText(body, "new");
    // Comes before the password comparison, so a request refused here does not reveal whether
    // "current" was right.
    requireStepUp(desk.state, caller.account, QStringLiteral("security"));
    if (!desk.state.passwordMatches(caller.account.id, current))
        throw CloudError(403, QStringLiteral("wrong_password"),
                         QStringLiteral("Your current password isn't right."), Json{{"field", "current"}});
    // The new password is judged only once the current one has matched. It is not trimmed, so
    // spaces at its ends count towards the length and become part of it.
    if (next.size() < kShortestNewPassword || next.size() > kLongestNewPassword)
        throw CloudError(400, QStringLiteral("weak_password"),
                         QStringLiteral("Use a new password of at least 10 characters."),
                         Json{{"field", "new"}});
    desk.state.file().run("UPDATE accounts SET password_hash = ? WHERE id = ?",
                          {hashPassword(next), caller.account.id});
    return Response::json(Json{{"ok", true}});
}

// Issues a code under the scope of the account and purpose and puts it in the outbox, where tests
// can read it. It goes to the account's present address, not to a new one, since it is to prove
// who is asking. startEmailChange redeems the "email" kind.
Response sendReauthCode(AccountDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    const QString purpose = requiredText(bodyObject(request), "for");
    // Checked before the code is issued, because the purpose becomes part of the scope and free
    // text would create scopes of the client's choosing.
    if (purpose != u"email" && purpose != u"transfer")
        throw badRequest(QStringLiteral("\"for\" must be \"email\" or \"transfer\"."), "for");
    const QString code = desk.codes().issue(reauthScope(caller.account, purpose), caller.account.email);
    desk.outbox.add({QStringLiteral("reauth"), QStringLiteral("email"), caller.account.email,
                     caller.account.id, code, std::nullopt, desk.state.nowMs()});
    return Response::json(Json{{"ok", true}});
}

// Reads the columns by position, in the order storedChange selects them: new_email, status,
// old_confirmed, new_confirmed, effective_ms. A change to that SELECT must be made here too. A
// NULL effective_ms becomes null instead of a date in 1970.
Json changeJson(const QVariantList& row) {
    Json change = Json::object();
    change["status"] = platform::toStdString(row.at(1).toString());
    change["newEmail"] = platform::toStdString(row.at(0).toString());
    change["oldConfirmed"] = row.at(2).toInt() != 0;
    change["newConfirmed"] = row.at(3).toInt() != 0;
    change["effectiveAt"] =
        row.at(4).isNull() ? Json() : Json(platform::toStdString(isoTimeText(row.at(4).toLongLong())));
    return change;
}

Json storedChange(CloudState& state, const QString& accountId) {
    const std::optional<QVariantList> row =
        state.file().row("SELECT new_email, status, old_confirmed, new_confirmed, effective_ms FROM "
                         "email_changes WHERE account = ?",
                         {accountId});
    // Without a row the result is JSON null, so the answer reads {"change": null} and having no
    // change is not an error.
    return row ? changeJson(*row) : Json();
}

Response emailChangeAnswer(AccountDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    return Response::json(Json{{"change", storedChange(desk.state, caller.account.id)}});
}

// Starts an e-mail change in three stages: the new address is checked, then the person's identity
// by password or fresh sign-in, then a second proof by authenticator or e-mailed code. Only then
// is a row written, so a refusal at any stage leaves an earlier change as it was. The account's
// own address is not touched here; the row only records the wish as pending.
Response startEmailChange(AccountDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    const Json body = bodyObject(request);
    const QString newEmail = requiredText(body, "newEmail").trimmed();
    const std::optional<QString> password = optionalText(body, "password");
    const std::optional<QString> freshToken = optionalText(body, "freshToken");
    const QString method = requiredText(body, "method");
    const QString code = requiredText(body, "code");
    if (!newEmail.contains(u'@'))
        throw CloudError(400, QStringLiteral("invalid_email"),
                         QStringLiteral("Please enter a valid email address."), Json{{"field", "newEmail"}});
    // Both sides are normalised, so another spelling that normalises to the present address is
    // refused as the same. This test must precede the next one, which would otherwise find the
    // caller's own account and answer "email_taken".
    if (normalisedEmail(newEmail) == normalisedEmail(caller.account.email))
        throw CloudError(400, QStringLiteral("same_email"),
                         QStringLiteral("That is already your email address."), Json{{"field", "newEmail"}});
    if (const std::optional<AccountRecord> other = desk.state.account(newEmail); other)
        throw CloudError(409, QStringLiteral("email_taken"),
                         QStringLiteral("That email address belongs to another account."),
                         Json{{"field", "newEmail"}});
    // One proof is enough, but when both are sent both are checked: a good password does not make
    // up for a bad fresh token.
    if (!password && !freshToken)
        throw CloudError(400, QStringLiteral("identity_required"),
                         QStringLiteral("Confirm it's you with your password or by signing in again."));
    if (password && !desk.state.passwordMatches(caller.account.id, *password))
        throw wrongPassword();
    if (freshToken)
        requireFreshSignIn(desk.state, caller, *freshToken);
    // The code comes last, so a request with a wrong password never gets as far as redeeming an
    // e-mailed code.
    if (method == u"totp") {
        if (!desk.state.totpMatches(caller.account.id, code))
            throw CloudError(
                400, QStringLiteral("invalid_code"),
                QStringLiteral("That code didn't work. Check your authenticator app and try again."));
    } else if (method == u"email") {
        (void)desk.codes().redeem(reauthScope(caller.account, QStringLiteral("email")), code);
    } else {
        throw badRequest(QStringLiteral("\"method\" must be \"totp\" or \"email\"."), "method");
    }
    // A new start replaces the account's row and sets both confirmations back to 0 and the
    // effective time to NULL, so confirmations given for an earlier address do not carry over to
    // this one.
    desk.state.file().run("INSERT OR REPLACE INTO email_changes (account, new_email, status, old_confirmed, "
                          "new_confirmed, effective_ms) VALUES (?, ?, 'pending', 0, 0, NULL)",
                          {caller.account.id, newEmail});
    return Response::json(Json{{"change", storedChange(desk.state, caller.account.id)}});
}

Response cancelEmailChange(AccountDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    // The count of deleted rows tells whether there was a change, without a query beforehand;
    // cancelling twice therefore gives 404 the second time. The status is not looked at.
    if (desk.state.file().run("DELETE FROM email_changes WHERE account = ?", {caller.account.id}) == 0)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("There is no email change to cancel."));
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addAccountRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox) {
    // The desk refers to state without owning it, so the state must outlive the routes.
    auto desk = std::make_shared<AccountDesk>(AccountDesk{state, *outbox});
    const auto add = [&routes, desk, outbox](const char* method, const char* path,
                                             Response (*answer)(AccountDesk&, const Request&)) {
        // The outbox is held beside the desk, which only refers to it.
        routes.add(method, QLatin1String(path),
                   [desk, outbox, answer](const Request& request) { return answer(*desk, request); });
    };
    add("PATCH", "/api/me", setName);
    add("POST", "/api/auth/password", changePassword);
    add("POST", "/api/me/reauth/code", sendReauthCode);
    add("GET", "/api/me/email-change", emailChangeAnswer);
    add("POST", "/api/me/email-change", startEmailChange);
    add("DELETE", "/api/me/email-change", cancelEmailChange);
}

} // namespace cloud_standin
