/*
 * Turns staff accounts into JSON and back. Reading is lenient: beyond an id and a sign-in name, a
 * part that is missing or of the wrong type gets a default instead of failing the entry. The two
 * writers differ on purpose, one giving the full form that fromJson reads back, the other leaving
 * out the password parts and the version for display.
 */
#include "harlune_apps/orders/staff_member.h"

#include "platform/json/json_fields.h"

namespace harlune {

namespace {

// A value of another type, such as a number, counts as missing, so one odd part does not cost the
// whole entry.
QString staffTextOr(const Json& value, const QString& fallback) {
    return value.is_string() ? platform::stringOf(value) : fallback;
}

Json staffSectionsJson(const std::vector<QString>& sections) {
    Json list = Json::array();
    for (const QString& section : sections)
        list.push_back(platform::toStdString(section));
    return list;
}

} // namespace

std::optional<StaffMember> StaffMember::fromJson(const Json& entry, qint64 readAtMs) {
    using platform::fields::member;
    if (!entry.is_object())
        return std::nullopt;
    const Json& id = member(entry, "id");
    const Json& email = member(entry, "email");
    // These two cannot be defaulted: changes find a member by id and signing in finds one by
    // e-mail.
    if (!id.is_number_integer() || !email.is_string())
        return std::nullopt;
    StaffMember read;
    read.id = id.get<qint64>();
    read.email = platform::stringOf(email);
    read.name = staffTextOr(member(entry, "name"), QString());
    read.hash = staffTextOr(member(entry, "hash"), QString());
    read.salt = staffTextOr(member(entry, "salt"), QString());
    read.role = staffTextOr(member(entry, "role"), QStringLiteral("kitchen"));
    // Entries that are not text are passed over, and the rest keep their stored order, as the
    // first one stands for the role.
    if (const Json& sections = member(entry, "sections"); sections.is_array()) {
        for (const Json& section : sections)
            if (section.is_string())
                read.sections.push_back(platform::stringOf(section));
    } else {
        read.sections = {read.role};
    }
    // Switched off by a stored false alone; a null or a text such as "no" leaves the member
    // active.
    read.active = member(entry, "active") != Json(false);
    const Json& version = member(entry, "version");
    read.version = version.is_number_integer() ? version.get<qint64>() : 1;
    const Json& created = member(entry, "created");
    read.created = created.is_number_integer() ? created.get<qint64>() : readAtMs;
    return read;
}

Json StaffMember::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = platform::toStdString(name);
    json["email"] = platform::toStdString(email);
    json["role"] = platform::toStdString(role);
    json["sections"] = staffSectionsJson(sections);
    json["active"] = active;
    json["hash"] = platform::toStdString(hash);
    json["salt"] = platform::toStdString(salt);
    json["version"] = version;
    json["created"] = created;
    return json;
}

Json StaffMember::publicJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = platform::toStdString(name);
    json["email"] = platform::toStdString(email);
    json["role"] = platform::toStdString(role);
    json["sections"] = staffSectionsJson(sections);
    json["active"] = active;
    json["created"] = created;
    return json;
}

} // namespace harlune
