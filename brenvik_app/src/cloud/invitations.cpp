/*
 * Turns the service's JSON answers about invitations and business terms into plain value types. A
 * list of the wrong shape makes the whole parse throw SignedIn::invalidAnswer(), while an
 * incomplete terms announcement just becomes no change. The two helpers below fix how optional
 * texts and flags are read for these parsers.
 */
#include "brenvik_app/src/cloud/invitations.h"

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/server_region.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

std::optional<QString> inviteText(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return platform::fields::textForm(value);
}

// Only the JSON value true counts: null, the number 1 or the text "true" all give false.
bool inviteFlag(const Json& json, const char* key) {
    return platform::fields::member(json, key) == Json(true);
}

} // namespace

InviteInfo InviteInfo::fromJson(const Json& json, QString token) {
    InviteInfo info;
    // Null leaves the list empty; any other value that is not an array is refused.
    if (const Json& ways = platform::fields::member(json, "signsInWith"); !ways.is_null()) {
        if (!ways.is_array())
            throw SignedIn::invalidAnswer();
        for (const Json& way : ways)
            info.signsInWith << platform::fields::textForm(way);
    }
    info.token = std::move(token);
    info.email = platform::fields::textForm(platform::fields::member(json, "email"));
    info.business = platform::fields::textForm(platform::fields::member(json, "business"));
    info.role = platform::fields::textForm(platform::fields::member(json, "role"));
    info.invitedBy = inviteText(platform::fields::member(json, "invitedBy"));
    info.hasAccount = inviteFlag(json, "hasAccount");
    return info;
}

InviteList InviteList::fromJson(const Json& json) {
    InviteList list;
    if (const Json& invites = platform::fields::member(json, "invites"); !invites.is_null()) {
        if (!invites.is_array())
            throw SignedIn::invalidAnswer();
        list.invites.reserve(invites.size());
        for (const Json& invite : invites) {
            // One entry that is not an object rejects the whole answer, so the caller never gets a
            // silently shortened list.
            if (!invite.is_object())
                throw SignedIn::invalidAnswer();
            list.invites.push_back(MyInvite::fromJson(invite));
        }
    }
    list.unverified = inviteFlag(json, "emailUnverified");
    list.waiting = inviteFlag(json, "waiting");
    return list;
}

std::optional<BusinessTermsChange> BusinessTermsChange::fromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    const Json& effectiveOn = platform::fields::member(json, "effectiveOn");
    if (!effectiveOn.is_string())
        return std::nullopt;
    BusinessTermsChange change;
    // Text that does not parse gives an invalid date-time here, which the check below turns into
    // no change.
    change.effectiveOn = QDateTime::fromString(platform::stringOf(effectiveOn), Qt::ISODateWithMs);
    change.text = platform::fields::textForm(platform::fields::member(json, "text"));
    if (!change.effectiveOn.isValid() || change.text.isEmpty())
        return std::nullopt;
    const Json& url = platform::fields::member(json, "url");
    // Only null falls back to the region's page; any other value is taken in its text form.
    change.url = url.is_null() ? siteBaseUrl() + QStringLiteral("/terms/") : platform::fields::textForm(url);
    return change;
}

BusinessTermsStatus BusinessTermsStatus::fromJson(const Json& json) {
    BusinessTermsStatus status;
    status.accepted = inviteFlag(json, "accepted");
    status.canAccept = inviteFlag(json, "canAccept");
    // A version of another JSON type stays none instead of being turned into text.
    if (const Json& version = platform::fields::member(json, "version"); version.is_string())
        status.version = platform::stringOf(version);
    // A null or malformed change leaves this field none and the rest of the status intact.
    status.change = BusinessTermsChange::fromJson(platform::fields::member(json, "change"));
    return status;
}

} // namespace brenvik
