/*
 * Reads the engine's answer into a BusinessProfile, field by field. Plain texts go through the
 * lenient helpers, while pictures and pair lists are checked by type and throw. The profile is a
 * local until the end, so a throw leaves no half-read value behind.
 */
#include "brenvik_app/src/cloud/business/details/business_profile.h"

#include "brenvik_app/src/cloud/business/details/engine_values.h"
#include "brenvik_wire/wire_type_error.h"
#include "brenvik_wire/wire_values.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

using platform::fields::member;

// Null means no picture, while an empty text is kept as a set value; a number such as 5 throws
// with the key's name.
std::optional<QString> pictureOf(const Json& map, const char* key) {
    const Json& value = member(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw WireTypeError(QString::fromLatin1(key), QStringLiteral("a text"));
    return QString::fromStdString(value.get<std::string>());
}

// Only the container is checked strictly: the values inside go through textOrEmpty, and null gives
// an empty list.
QList<QPair<QString, QString>> textPairsOf(const Json& map, const char* key) {
    const Json& value = member(map, key);
    if (value.is_null())
        return {};
    if (!value.is_object())
        throw WireTypeError(QString::fromLatin1(key), QStringLiteral("an object"));
    QList<QPair<QString, QString>> pairs;
    for (const auto& [entry, text] : value.items())
        pairs.append({QString::fromStdString(entry), textOrEmpty(text)});
    return pairs;
}

} // namespace

BusinessProfile BusinessProfile::fromJson(const Json& answer) {
    const Json map = asMapOrEmpty(answer);
    BusinessProfile profile;
    profile.companyName = textOrEmpty(member(map, "company_name"));
    const QString kind = textOrEmpty(member(map, "business_kind"));
    profile.kind = kind.isEmpty() ? QStringLiteral("other") : kind;
    profile.name = textOrEmpty(member(map, "name"));
    profile.phone = textOrEmpty(member(map, "phone"));
    profile.email = textOrEmpty(member(map, "email"));
    profile.address = textOrEmpty(member(map, "address"));
    profile.about = textOrEmpty(member(map, "about"));
    profile.cuisine = textOrEmpty(member(map, "cuisine"));
    profile.socials = textPairsOf(map, "socials");
    profile.language = textOrEmpty(member(map, "language"));
    profile.languages = textPairsOf(map, "languages");
    // The coordinates are read independently, so a profile can hold one without the other.
    profile.lat = numberOrNull(member(map, "lat"));
    profile.lng = numberOrNull(member(map, "lng"));
    profile.logo = pictureOf(map, "logo");
    profile.cover = pictureOf(map, "cover");
    return profile;
}

} // namespace brenvik
