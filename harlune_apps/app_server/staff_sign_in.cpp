/*
 * Answers the sign-in, sign-out and staff account requests of a site. Both sign-ins read the body,
 * ask the guards whether the caller has tried too often, and only then check the secret; a refusal
 * waits a moment before it is sent. A staff sign-in ends with a token from the store in a cookie,
 * while a good PIN sets none. The account routes rely on the caller having worked out whether the
 * request is the manager's.
 */
#include "harlune_apps/app_server/staff_sign_in.h"

#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/orders/staff_role.h"
#include "harlune_apps/orders/staff_store.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

Json signInError(const QString& sentence) {
    return Json{{"error", sentence.toStdString()}};
}

Json signInRolesJson() {
    Json roles = Json::array();
    for (const StaffRole& role : StaffRole::values())
        roles.push_back(Json{{"id", std::string(role.id)},
                             {"label", std::string(role.label)},
                             {"about", std::string(role.about)}});
    return roles;
}

// The member id of "_staff/<id>"; none without a second part or when it is not a number.
std::optional<qint64> signInMemberId(const QString& routePath) {
    // "_staff" splits into one part and gives none, "_staff/12" gives 12, and so does
    // "_staff/12/x", since later parts are ignored.
    const QStringList parts = routePath.split(u'/');
    if (parts.size() < 2)
        return std::nullopt;
    return platform::fields::parseInteger(parts[1]);
}

// Sets just the options the body gives in the right JSON type, so the store can tell a field left
// out from one that was sent. {"active":"no"} leaves `active` unset because it is text, while
// {"sections":[]} does set an empty list.
StaffStore::SaveOptions signInSaveOptions(const Json& body, std::optional<qint64> id) {
    StaffStore::SaveOptions options;
    options.id = id;
    if (const Json& sections = member(body, "sections"); sections.is_array()) {
        std::vector<QString> texts;
        for (const Json& item : sections)
            texts.push_back(textForm(item));
        options.sections = std::move(texts);
    }
    if (const Json& password = member(body, "password"); password.is_string())
        options.password = platform::stringOf(password);
    if (const Json& active = member(body, "active"); active.is_boolean())
        options.active = active.get<bool>();
    return options;
}

} // namespace

StaffSignIn::StaffSignIn(RequestGuards& guards, StaffStore& team, Pause pause)
    : _guards(guards)
    , _team(team)
    , _pause(std::move(pause)) {}

QCoro::Task<void> StaffSignIn::pinLogin(Request request, SiteReply reply, QString pin) {
    const Json body = co_await RequestGuards::readJson(request);
    // The lockout comes before the comparison, so even the right PIN is refused until the wait is
    // over.
    if (const std::chrono::seconds wait = _guards.pinRetryAfter(request); wait.count() > 0) {
        reply.response().setHeader(QByteArrayLiteral("Retry-After"), QByteArray::number(wait.count()));
        sendJson(reply, 429, signInError(QStringLiteral("Too many wrong PINs. Try again in 15 minutes.")));
        co_return;
    }
    const bool given = platform::fields::has(body, "pin");
    const QString tried = platform::fields::trimmed(textForm(member(body, "pin")));
    // An app whose PIN is empty accepts nothing here, and neither an absent nor a blank "pin" can
    // match.
    if (given && !pin.isEmpty() && !tried.isEmpty() && platform::sameSecret(tried, pin)) {
        _guards.noteGoodPin(request);
        sendJson(reply, 200, Json{{"ok", true}});
        co_return;
    }
    // Counted before the pause, so guesses sent side by side add up while the earlier ones still
    // wait.
    _guards.notePinFailure(request);
    co_await pauseBeforeRefusal(_pause, wrongPinPause);
    sendJson(reply, 403, signInError(QStringLiteral("Wrong PIN.")));
}

QCoro::Task<void> StaffSignIn::staffLogin(Request request, SiteReply reply) {
    const Json body = co_await RequestGuards::readJson(request);
    const QString email = platform::fields::trimmed(textForm(member(body, "email"))).toLower();
    QString password = textForm(member(body, "password"));
    const QString client = RequestGuards::clientOf(request);
    // The address's bucket first: an address over its limit does not use up the account's tries.
    if (_guards.limited(RequestGuards::staffSignIns, client) ||
        _guards.limited(RequestGuards::staffSignInEmails, email)) {
        sendJson(
            reply, 429,
            signInError(QStringLiteral(
                "Too many tries. Wait 15 minutes, or ask the manager to check your email and password.")));
        co_return;
    }
    const std::optional<StaffMember> signedIn = co_await _team.login(email, std::move(password));
    // One sentence covers every sign-in the store turns down, so the answer doesn't tell an
    // unknown email from a wrong password.
    if (!signedIn) {
        co_await pauseBeforeRefusal(_pause, wrongPasswordPause);
        sendJson(reply, 403,
                 signInError(QStringLiteral("That email and password don’t match an active account here.")));
        co_return;
    }
    staffCookie(reply, _team.token(*signedIn), kStaffCookieSeconds);
    sendJson(
        reply, 200,
        Json{{"ok", true}, {"name", signedIn->name.toStdString()}, {"role", signedIn->role.toStdString()}});
}

void StaffSignIn::staffLogout(const SiteReply& reply) {
    // Needs no signed-in caller: an empty value with age 0 makes the browser drop whatever staff
    // cookie it holds.
    staffCookie(reply, QString(), 0);
    sendJson(reply, 200, Json{{"ok", true}});
}

void StaffSignIn::teamRefused(const SiteReply& reply) {
    sendJson(reply, 403,
             signInError(QStringLiteral(
                 "Only the owner or an admin (or someone they let manage the team) can change the team.")));
}

QCoro::Task<void> StaffSignIn::staffRoutes(Request request, SiteReply reply, QString routePath,
                                           bool manager) {
    // Comes before the method and id are looked at, so anyone but the manager gets 403 for every
    // request here.
    if (!manager) {
        sendJson(reply, 403, signInError(QStringLiteral("Only the manager can do that.")));
        co_return;
    }
    const std::optional<qint64> id = signInMemberId(routePath);
    const QByteArray method = request.method();
    if (method == "GET") {
        Json people = Json::array();
        const std::vector<StaffMember> members = co_await _team.all();
        for (const StaffMember& person : members)
            people.push_back(person.publicJson());
        sendJson(reply, 200, Json{{"people", std::move(people)}, {"roles", signInRolesJson()}});
        co_return;
    }
    if (method == "DELETE" && id) {
        co_await _team.remove(*id);
        sendJson(reply, 200, Json{{"ok", true}});
        co_return;
    }
    // A POST may carry an id too, and "_staff/4" then passes 4 to the store just as PUT does. PUT
    // and DELETE without a readable id fall through to the 405 below.
    if (method == "POST" || (method == "PUT" && id)) {
        const Json body = co_await RequestGuards::readJson(request);
        StaffStore::SaveOptions options = signInSaveOptions(body, id);
        QString email = textForm(member(body, "email"));
        QString name = textForm(member(body, "name"));
        QString role = textForm(member(body, "role"));
        // The store answers with a sentence when it refuses and with nothing when it has saved, so
        // a value here means failure.
        const std::optional<QString> refused =
            co_await _team.save(std::move(email), std::move(name), std::move(role), std::move(options));
        if (refused)
            sendJson(reply, 400, signInError(*refused));
        else
            sendJson(reply, 200, Json{{"ok", true}});
        co_return;
    }
    sendJson(reply, 405, signInError(QStringLiteral("Not allowed")));
}

} // namespace harlune
