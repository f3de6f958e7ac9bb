/*
 * Reads an app's on/off parts leniently, so null, 0 or the text "false" leaves a part on, and
 * writes both as plain booleans that read back the same.
 */
#include "harlune_model/apps/features.h"

#include "harlune_model/apps/spec_text.h"

namespace harlune {

namespace {
bool onUnlessFalse(const Json& value) {
    return !(value.is_boolean() && !value.get<bool>());
}
} // namespace

Features Features::fromJson(const Json& value) {
    if (!value.is_object())
        return Features{};
    return Features{onUnlessFalse(at(value, "website")), onUnlessFalse(at(value, "duz"))};
}

Json Features::toJson() const {
    Json json = Json::object();
    json["website"] = website;
    json["duz"] = duz;
    return json;
}

} // namespace harlune
