/*
 * Turns the places of a saved account into JSON and back, builds them from a role, and gives them
 * the identity that comparison and hashing rest on. The two text helpers at the end also serve the
 * reading of saved accounts.
 */
#include "brenvik_app/src/saved_place.h"

#include <stdexcept>

namespace brenvik {

// Tenant "t1" with section "s1" gives "t1:s1", and without a section "t1:". On the customer side
// both are ignored.
QString SavedPlace::id() const {
    if (isCustomer())
        return QStringLiteral("customer");
    return tenant.value_or(QString()) + QLatin1Char(':') + section.value_or(QString());
}

Json SavedPlace::toJson() const {
    Json json = Json::object();
    json["side"] = platform::toStdString(side);
    json["label"] = platform::toStdString(label);
    if (tenant)
        json["tenant"] = platform::toStdString(*tenant);
    if (section)
        json["section"] = platform::toStdString(*section);
    return json;
}

SavedPlace SavedPlace::fromJson(const Json& json) {
    SavedPlace place;
    if (json.contains("side"))
        place.side = textForm(json["side"]);
    if (json.contains("label"))
        place.label = textForm(json["label"]);
    place.tenant = optionalText(json, "tenant");
    place.section = optionalText(json, "section");
    return place;
}

SavedPlace SavedPlace::fromRole(const AppRole& role) {
    SavedPlace place;
    // Set before the early return, so a customer place gets the label too; its side stays at the
    // default "customer".
    place.label = role.label();
    if (!role.workspace)
        return place;
    place.side = QStringLiteral("business");
    place.tenant = role.workspace->id;
    place.section = role.section;
    return place;
}

// Uses the same two parts as `operator==`, so equal places hash alike; change both together.
size_t qHash(const SavedPlace& place, size_t seed) {
    return qHashMulti(seed, place.id(), place.label);
}

QString textForm(const Json& value) {
    // Dumping a text would put quotes around it, so texts are returned directly; the number 7
    // becomes "7".
    if (value.is_string())
        return platform::stringOf(value);
    return platform::toQString(platform::dumpJson(value));
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return platform::stringOf(*found);
}

} // namespace brenvik
