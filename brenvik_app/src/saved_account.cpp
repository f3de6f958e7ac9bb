/*
 * Converts saved accounts and pending invites from JSON, writes accounts back, and makes changed
 * copies of them. Places are handed to `SavedPlace`, whose helpers `textForm` and `optionalText`
 * also read the plain members here. `textForm` accepts any kind of value, while `optionalText`
 * raises for a wrong one, so the choice between them decides how strict a member is.
 */
#include "brenvik_app/src/saved_account.h"

#include <QUrl>

#include <stdexcept>

namespace brenvik {

// A name of "  " gives the e-mail and " Ana " gives "Ana"; the stored name itself is not changed.
QString SavedAccount::displayName() const {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? email : trimmed;
}

Json SavedAccount::toJson() const {
    Json json = Json::object();
    json["id"] = platform::toStdString(id);
    json["email"] = platform::toStdString(email);
    json["name"] = platform::toStdString(name);
    // Optional members without a value are left out rather than written as null; one that holds an
    // empty text is still written as "".
    if (tenant)
        json["tenant"] = platform::toStdString(*tenant);
    if (section)
        json["section"] = platform::toStdString(*section);
    if (side)
        json["side"] = platform::toStdString(*side);
    json["signedIn"] = signedIn;
    if (!places.isEmpty()) {
        Json list = Json::array();
        for (const SavedPlace& place : places)
            list.push_back(place.toJson());
        json["places"] = std::move(list);
    }
    if (avatarUrl)
        json["avatarUrl"] = platform::toStdString(*avatarUrl);
    return json;
}

SavedAccount SavedAccount::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::invalid_argument("a saved account is not an object");
    SavedAccount account;
    // A missing or null id becomes the text "null", whereas a missing or null e-mail or name
    // becomes empty.
    account.id = textForm(json.contains("id") ? json["id"] : Json());
    account.email = json.contains("email") && !json["email"].is_null() ? textForm(json["email"]) : QString();
    account.name = json.contains("name") && !json["name"].is_null() ? textForm(json["name"]) : QString();
    account.tenant = optionalText(json, "tenant");
    account.section = optionalText(json, "section");
    account.side = optionalText(json, "side");
    // Only a real boolean false signs the account out; a missing member, null, 0 or the text
    // "false" all read as signed in.
    account.signedIn =
        !(json.contains("signedIn") && json["signedIn"].is_boolean() && !json["signedIn"].get<bool>());
    if (const auto places = json.find("places"); places != json.end() && !places->is_null()) {
        if (!places->is_array())
            throw std::invalid_argument("\"places\" is not a list");
        // Items that are not objects are skipped, but an object with a wrong "tenant" or "section"
        // raises and ends the whole reading.
        for (const Json& item : *places) {
            if (item.is_object())
                account.places.append(SavedPlace::fromJson(item));
        }
    }
    if (json.contains("avatarUrl"))
        account.avatarUrl = safeAvatarUrl(json["avatarUrl"]);
    return account;
}

SavedAccount SavedAccount::copyWith(const Changes& changes) const {
    SavedAccount copy = *this;
    if (changes.email)
        copy.email = *changes.email;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.tenant)
        copy.tenant = changes.tenant;
    if (changes.side)
        copy.side = changes.side;
    if (changes.signedIn)
        copy.signedIn = *changes.signedIn;
    if (changes.places)
        copy.places = *changes.places;
    // An empty function keeps the old avatar, while one that returns none clears it. A plain
    // optional could not tell these two apart.
    if (changes.avatarUrl)
        copy.avatarUrl = changes.avatarUrl();
    return copy;
}

MyInvite MyInvite::fromJson(const Json& json) {
    MyInvite invite;
    invite.id = textForm(json.contains("id") ? json["id"] : Json());
    if (json.contains("business") && !json["business"].is_null())
        invite.business = textForm(json["business"]);
    if (json.contains("role") && !json["role"].is_null())
        invite.role = textForm(json["role"]);
    // Unlike `optionalText`, a value of the wrong kind counts as none here, so it does not make
    // the invite unreadable.
    const auto text = [&json](const char* key) -> std::optional<QString> {
        const auto found = json.find(key);
        return found != json.end() && found->is_string() ? std::optional(platform::stringOf(*found))
                                                         : std::nullopt;
    };
    invite.section = text("section");
    invite.invitedBy = text("invitedBy");
    return invite;
}

} // namespace brenvik
