/*
 * Reads the server's team answers into member and invitation records, and sends the requests that
 * list or change them. Each request function builds a path under the tenant and, where needed, a
 * JSON body, then awaits the shared teamRequest. The two list functions parse the answer into
 * records; the functions that change something discard it, so ending without an exception is their
 * only sign of success. Exceptions pass through to whoever awaits the task.
 */
#include "brenvik_app/src/cloud/account/team/team_records.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// An empty list gives an empty JSON array, not null; memberChangeBody and setLineRinging use null
// for a different meaning.
Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

// The texts and body are taken by value so that they live in the coroutine while it is suspended.
// `api` is only a reference and must outlive the task.
QCoro::Task<Json> teamRequest(ControlApi& api, QByteArray method, QString path,
                              std::optional<Json> body = std::nullopt) {
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(std::move(method), std::move(path), std::move(options));
    Json answer = co_await std::move(request);
    co_return answer;
}

} // namespace

// Throws on an entry that is not an object. For the role, the record's own initial value serves as
// the fallback.
TeamMember TeamMember::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    TeamMember member;
    member.id = platform::fields::textForm(platform::fields::member(json, "id"));
    member.email = answer_fields::textOr(json, "email");
    member.name = answer_fields::textOr(json, "name");
    member.role = answer_fields::textOr(json, "role", member.role);
    // Only a JSON false turns ringing off; any other value, such as a text, leaves it on.
    // customPermissions below goes the other way and needs a JSON true.
    member.ring = platform::fields::member(json, "ring") != Json(false);
    member.section = answer_fields::optionalString(json, "section");
    // An array, even an empty one, replaces the permissions; anything else leaves them as the
    // record was constructed. Repeated keys collapse in the set.
    if (const Json& permissions = platform::fields::member(json, "permissions"); permissions.is_array()) {
        QSet<QString> keys;
        for (const Json& key : permissions)
            keys.insert(platform::fields::textForm(key));
        member.permissions = keys;
    }
    member.customPermissions = platform::fields::member(json, "customPermissions") == Json(true);
    return member;
}

TeamInvite TeamInvite::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    TeamInvite invite;
    invite.id = platform::fields::textForm(platform::fields::member(json, "id"));
    invite.email = answer_fields::textOr(json, "email");
    invite.role = answer_fields::textOr(json, "role", invite.role);
    invite.section = answer_fields::optionalString(json, "section");
    invite.status = answer_fields::textOr(json, "status", invite.status);
    invite.expires_at = answer_fields::localDate(json, "expires_at");
    return invite;
}

// Writes only the fields that are set, so an empty change gives an empty object. The tests ask
// whether a value is present, not what it is: a ring of false is still sent as "ring": false.
Json memberChangeBody(const MemberChange& change) {
    Json body = Json::object();
    if (change.role)
        body["role"] = change.role->toStdString();
    if (change.ring)
        body["ring"] = *change.ring;
    if (change.section)
        body["section"] = change.section->toStdString();
    // Permissions have three cases: outer optional empty, the key is left out; outer set but inner
    // empty, null is sent; both set, the list is sent, even when it has no entries.
    if (change.permissions)
        body["permissions"] = *change.permissions ? textList(**change.permissions) : Json();
    return body;
}

// One entry that is not an object makes the whole call throw, so a caller never gets a partial
// list. The records keep the order of the answer.
QCoro::Task<std::vector<TeamMember>> listMembers(ControlApi& api, QString tenant) {
    auto request = teamRequest(api, "GET", tenantPath(tenant, QStringLiteral("/members")));
    const Json answer = co_await std::move(request);
    std::vector<TeamMember> members;
    for (const Json& entry : answer_fields::listOrNull(answer, "members"))
        members.push_back(TeamMember::fromJson(entry));
    co_return members;
}

QCoro::Task<std::vector<TeamInvite>> listInvites(ControlApi& api, QString tenant) {
    auto request = teamRequest(api, "GET", tenantPath(tenant, QStringLiteral("/invites")));
    const Json answer = co_await std::move(request);
    std::vector<TeamInvite> invites;
    for (const Json& entry : answer_fields::listOrNull(answer, "invites"))
        invites.push_back(TeamInvite::fromJson(entry));
    co_return invites;
}

// Without a section the key is left out of the body altogether, not sent as null.
QCoro::Task<void> sendInvite(ControlApi& api, QString tenant, QString email, QString role,
                             std::optional<QString> section) {
    Json body{{"email", email.toStdString()}, {"role", role.toStdString()}};
    if (section)
        body["section"] = section->toStdString();
    auto request = teamRequest(api, "POST", tenantPath(tenant, QStringLiteral("/invites")), std::move(body));
    co_await std::move(request);
}

QCoro::Task<void> deleteInvite(ControlApi& api, QString tenant, QString inviteId) {
    auto request =
        teamRequest(api, "DELETE", tenantPath(tenant, QStringLiteral("/invites/") + pathSegment(inviteId)));
    co_await std::move(request);
}

// The body carries just the fields set in `change`, so one control can be changed without sending
// the others.
QCoro::Task<void> changeMember(ControlApi& api, QString tenant, QString memberId, MemberChange change) {
    auto request =
        teamRequest(api, "PATCH", tenantPath(tenant, QStringLiteral("/members/") + pathSegment(memberId)),
                    memberChangeBody(change));
    co_await std::move(request);
}

QCoro::Task<void> removeMember(ControlApi& api, QString tenant, QString memberId) {
    auto request =
        teamRequest(api, "DELETE", tenantPath(tenant, QStringLiteral("/members/") + pathSegment(memberId)));
    co_await std::move(request);
}

QCoro::Task<void> setLineRinging(ControlApi& api, QString tenant, QString lineId, QString mode,
                                 std::optional<RingTo> ringTo) {
    Json body{{"mode", mode.toStdString()}};
    // Unlike the optional section of an invitation, a missing `ringTo` is sent as an explicit
    // null. When it is given, both lists are present, either possibly empty: role "owner" and no
    // users give {"roles": ["owner"], "users": []}.
    body["ringTo"] =
        ringTo ? Json{{"roles", textList(ringTo->roles)}, {"users", textList(ringTo->users)}} : Json();
    auto request = teamRequest(
        api, "PUT",
        tenantPath(tenant, QStringLiteral("/phone/lines/") + pathSegment(lineId) + QStringLiteral("/answer")),
        std::move(body));
    co_await std::move(request);
}

} // namespace brenvik
