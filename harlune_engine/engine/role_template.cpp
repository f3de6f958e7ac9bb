/*
 * Writes one role as JSON and reads it back strictly. The reading helpers throw a RecordError that
 * names the key at fault, and fromJson stops at the first one, so a half-read role never reaches
 * the caller. Keys it does not know are ignored.
 */
#include "harlune_engine/engine/role_template.h"

#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

namespace harlune {

namespace {

const Json& required(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    // Tells a missing key from one that is present but null. Null gets through to the caller's own
    // type check, which is how "voice" can accept it while the text and flag readers refuse it.
    if (!json.is_object() || !json.contains(key))
        throw platform::RecordError(QStringLiteral("The role is missing \"%1\".").arg(QLatin1String(key)));
    return value;
}

[[noreturn]] void wrongType(const char* key) {
    throw platform::RecordError(
        QStringLiteral("The role's \"%1\" has the wrong type.").arg(QLatin1String(key)));
}

QString text(const Json& json, const char* key) {
    const Json& value = required(json, key);
    if (!value.is_string())
        wrongType(key);
    return platform::stringOf(value);
}

bool flag(const Json& json, const char* key) {
    const Json& value = required(json, key);
    if (!value.is_boolean())
        wrongType(key);
    return value.get<bool>();
}

} // namespace

Json RoleTemplate::toJson() const {
    Json abilityList = Json::array();
    for (const QString& ability : abilities)
        abilityList.push_back(platform::toStdString(ability));
    // An unset voice is written as null instead of being left out, because fromJson rejects an
    // object without the key.
    return Json{{"name", platform::toStdString(name)},
                {"role", platform::toStdString(role)},
                {"when", platform::toStdString(when)},
                {"instructions", platform::toStdString(instructions)},
                {"abilities", abilityList},
                {"voice", voice ? Json(platform::toStdString(*voice)) : Json()},
                {"person", person},
                {"answers", answers}};
}

RoleTemplate RoleTemplate::fromJson(const Json& json) {
    RoleTemplate role;
    role.name = text(json, "name");
    role.role = text(json, "role");
    role.when = text(json, "when");
    role.instructions = text(json, "instructions");
    const Json& abilities = required(json, "abilities");
    if (!abilities.is_array())
        wrongType("abilities");
    // A single element that is not text rejects the whole role, reported under the list's key.
    for (const Json& ability : abilities) {
        if (!ability.is_string())
            wrongType("abilities");
        role.abilities.append(platform::stringOf(ability));
    }
    const Json& voice = required(json, "voice");
    if (!voice.is_null() && !voice.is_string())
        wrongType("voice");
    // Null leaves the voice unset, while an empty string gives a voice that is set but empty.
    if (voice.is_string())
        role.voice = platform::stringOf(voice);
    role.person = flag(json, "person");
    role.answers = flag(json, "answers");
    return role;
}

} // namespace harlune
