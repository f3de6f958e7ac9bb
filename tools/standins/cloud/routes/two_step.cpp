// Two-step verification: its settings, its ways of getting a code and the authenticator app.

#include "tools/standins/cloud/routes/routes.h"

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/two_step_totp.h"
#include "tools/standins/cloud/routes/verification.h"
#include "tools/standins/cloud/sent_codes.h"
#include "tools/standins/cloud/sessions.h"

#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

const QString security = QStringLiteral("security");

// Gives callers an object they can set keys on, even when the account has no record yet. It is a
// copy: nothing is stored until saveTwoStep.
Json twoStepRecord(const AccountRecord& account) {
    return account.twoStep.is_object() ? account.twoStep : Json::object();
}

// Reads the account again, because the record the caller holds was loaded before its own updates
// and would show the old settings. The account must exist, as the result is dereferenced
// unchecked.
Response settingsAnswer(CloudState& state, const QString& accountId) {
    return Response::json(stepUpJson(*state.account(accountId), state.nowMs()));
}

// Taking protection away is a security change: a fresh confirmation first, whatever areas the account
// protects (security always is).
void requireSecurityStepUp(CloudState& state, const AccountRecord& account) {
    // Only this copy gets the replaced area list. requireStepUp then sees "security" as protected
    // even if the account's own list lacks it, and the stored list stays as it is.
    AccountRecord guarded = account;
    guarded.stepUpAreas = QStringList{security};
    requireStepUp(state, guarded, security);
}

// No value means the key wasn't sent and the stored list should stand, which differs from an empty
// list: [] gives just "security". Duplicates are dropped with the order kept, so ["a", "b", "a"]
// gives "a", "b", "security".
std::optional<QStringList> areasOf(const Json& body) {
    if (!body.contains("areas"))
        return std::nullopt;
    const Json& areas = body["areas"];
    if (!areas.is_array())
        throw badRequest(QStringLiteral("\"areas\" must be a list of area keys."), "areas");
    QStringList list;
    for (const Json& area : areas) {
        if (!area.is_string())
            throw badRequest(QStringLiteral("\"areas\" must be a list of area keys."), "areas");
        const QString key = platform::stringOf(area);
        if (!list.contains(key))
            list.append(key);
    }
    if (!list.contains(security))
        list.append(security);
    return list;
}

// PUT "/api/me/stepup": only the keys sent change.
Response updateStepUp(CloudState& state, const Request& request) {
    const AccountRecord account = requireBearer(state, request).account;
    const Json body = bodyObject(request);
    const std::optional<bool> enabled = optionalBool(body, "enabled");
    const std::optional<bool> totp = optionalBool(body, "totp");
    const std::optional<bool> sms = optionalBool(body, "sms");
    const std::optional<QStringList> areas = areasOf(body);
    // Comparing the optional with true holds only when the key was sent and is true, so a request
    // that leaves it out passes. Both refusals come before the first write, which means a refused
    // request changes nothing.
    if (totp == true && !account.totpEnabled)
        throw CloudError(400, QStringLiteral("totp_not_set_up"),
                         QStringLiteral("Set up your authenticator app first."));
    if (sms == true && !account.phone)
        throw CloudError(400, QStringLiteral("phone_not_confirmed"),
                         QStringLiteral("Confirm your mobile number first."));
    // Switching something off counts only if it is on now. Sending false for a way that is already
    // off asks for no confirmation.
    const bool weakens = (enabled == false && stepUpOn(account)) || (totp == false && totpWay(account)) ||
                         (sms == false && smsWayPhone(account).has_value());
    if (weakens)
        requireSecurityStepUp(state, account);

    // Starts from the stored record because saveTwoStep replaces it whole. Building a new one from
    // the body would lose the authenticator's "secret" and "pending" as well as the keys that
    // weren't sent.
    Json record = twoStepRecord(account);
    if (enabled)
        record["enabled"] = *enabled;
    if (totp)
        record["totp"] = *totp;
    if (sms)
        record["sms"] = *sms;
    saveTwoStep(state, account.id, record);
    // Once changed here the account keeps its own list, security always in it.
    QStringList kept = areas.value_or(stepUpAreasOf(account));
    // A list from the body already holds "security"; this covers the one taken from stepUpAreasOf
    // when no areas were sent.
    if (!kept.contains(security))
        kept.append(security);
    Json list = Json::array();
    for (const QString& area : kept)
        list.push_back(platform::toStdString(area));
    state.file().run("UPDATE accounts SET step_up_areas = ? WHERE id = ?",
                     {platform::dumpJsonQ(list), account.id});
    return settingsAnswer(state, account.id);
}

// The scope is what joins startSms to verifySms: a code is issued and redeemed under the same
// string. It differs from the "stepup:" scopes of the ordinary step-up codes, so the two kinds
// stay apart.
QString smsScope(const AccountRecord& account) {
    return QStringLiteral("stepup-sms:%1").arg(account.id);
}

QString emailScope(const AccountRecord& account) {
    return QStringLiteral("stepup-email:%1").arg(account.id);
}

// Holds references only. The state must outlive the routes, and the outbox is kept alive by the
// shared pointer that each handler captures beside the desk.
struct TwoStepDesk {
    CloudState& state;
    Outbox& outbox;

    // Each call builds a new SentCodes over the same file and clock, so a code issued in one
    // request is redeemed in a later one through a different object.
    SentCodes codes() { return SentCodes(state.file(), state.clock()); }
};

// The number isn't written to the account here. It travels as the target of the issued code, and
// verifySms stores it once the code has come back.
Response startSms(TwoStepDesk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    // A missing number is read as an empty one, which normalisedPhone refuses, so both end in the
    // same "invalid_phone" answer.
    const std::optional<QString> phone =
        normalisedPhone(optionalText(bodyObject(request), "phone").value_or(QString()));
    if (!phone) {
        Json field = Json::object();
        field["field"] = "phone";
        throw CloudError(400, QStringLiteral("invalid_phone"),
                         QStringLiteral("Enter the number with its country code, such as +44 7700 900123."),
                         std::move(field));
    }
    // Checked before a code is issued, so no code is left waiting for a message that wasn't sent.
    if (!desk.outbox.switches.smsAvailable)
        throw CloudError(400, QStringLiteral("sms_unavailable"),
                         QStringLiteral("Text messages can't be sent right now. Please use your email."));
    const QString code = desk.codes().issue(smsScope(account), *phone);
    desk.outbox.add({QStringLiteral("stepup"), QStringLiteral("sms"), *phone, account.id, code, std::nullopt,
                     desk.state.nowMs()});
    return Response::json(Json{{"ok", true}});
}

// The number the code went to becomes the account's confirmed mobile and a way of getting codes.
Response verifySms(TwoStepDesk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    const QString code = requiredText(bodyObject(request), "code");
    const SentCode sent = desk.codes().redeem(smsScope(account), code);
    // The number comes from the redeemed code, not from this request, so the one stored is the one
    // the code was sent to.
    desk.state.file().run("UPDATE accounts SET phone = ?, phone_verified = 1 WHERE id = ?",
                          {sent.target, account.id});
    Json record = twoStepRecord(account);
    record["sms"] = true;
    saveTwoStep(desk.state, account.id, record);
    return settingsAnswer(desk.state, account.id);
}

Response startEmail(TwoStepDesk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    const QString code = desk.codes().issue(emailScope(account), account.email);
    desk.outbox.add({QStringLiteral("stepup"), QStringLiteral("email"), account.email, account.id, code,
                     std::nullopt, desk.state.nowMs()});
    return Response::json(Json{{"ok", true}});
}

// Writes nothing to the account: the redeemed code is the whole effect, and the answer shows the
// settings as they stand.
Response verifyEmail(TwoStepDesk& desk, const Request& request) {
    const AccountRecord account = requireBearer(desk.state, request).account;
    (void)desk.codes().redeem(emailScope(account), requiredText(bodyObject(request), "code"));
    return settingsAnswer(desk.state, account.id);
}

// POST "/api/auth/totp/enable": the app's first code proves it holds the set-up's secret, which then
// becomes the account's.
Response enableTotp(CloudState& state, const Request& request) {
    const AccountRecord account = requireBearer(state, request).account;
    const QString code = requiredText(bodyObject(request), "code");
    Json record = twoStepRecord(account);
    // issueTotpSecret puts the secret here. Without a started set-up the default null isn't a
    // string, and the request is refused.
    const Json pending = record.value("pending", Json());
    if (!pending.is_string())
        throw CloudError(400, QStringLiteral("totp_not_started"),
                         QStringLiteral("Start the authenticator set-up again."));
    if (!totpCodeMatches(platform::stringOf(pending), code, state.nowMs()))
        throw CloudError(
            400, QStringLiteral("invalid_code"),
            QStringLiteral("That code didn't work. Check your authenticator app and try again."));
    // A new app is not yet a way of getting codes, and two-step verification stays as it was: both are
    // pinned before the account's authenticator changes what the older columns mean.
    if (!record.contains("totp"))
        record["totp"] = totpWay(account);
    // `account` was loaded before the updates below, so totpWay and stepUpOn still judge the old
    // state. Keys already in the record are the person's own choice and stay untouched.
    if (!record.contains("enabled"))
        record["enabled"] = stepUpOn(account);
    // Moving the secret out of "pending" ends the set-up: a second call with the same code gets
    // "totp_not_started". An earlier authenticator's secret is overwritten at this point, not when
    // the new set-up began.
    record["secret"] = pending;
    record.erase("pending");
    saveTwoStep(state, account.id, record);
    // A fixture's fixed code ends with the new app.
    state.file().run("UPDATE accounts SET totp_enabled = 1, totp_hash = NULL WHERE id = ?", {account.id});
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addTwoStepRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox) {
    CloudState* s = &state;
    // The desk refers to the outbox without owning it, which is why the handlers below capture
    // `outbox` too, although they don't use it directly.
    auto desk = std::make_shared<TwoStepDesk>(TwoStepDesk{state, *outbox});
    routes.add("PUT", QStringLiteral("/api/me/stepup"),
               [s](const Request& request) { return updateStepUp(*s, request); });
    routes.add("POST", QStringLiteral("/api/auth/totp/enable"),
               [s](const Request& request) { return enableTotp(*s, request); });
    // `routes` is captured by reference because this helper runs only during registration. The
    // handlers it creates outlive the call and therefore copy what they need.
    const auto add = [&routes, desk, outbox](const char* path,
                                             Response (*answer)(TwoStepDesk&, const Request&)) {
        routes.add("POST", QLatin1String(path),
                   [desk, outbox, answer](const Request& request) { return answer(*desk, request); });
    };
    add("/api/me/stepup/sms/start", startSms);
    add("/api/me/stepup/sms/verify", verifySms);
    add("/api/me/stepup/email/start", startEmail);
    add("/api/me/stepup/email/verify", verifyEmail);
}

} // namespace cloud_standin
