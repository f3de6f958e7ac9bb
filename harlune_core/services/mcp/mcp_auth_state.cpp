/*
 * Converts the sign-in state to and from JSON. Unset text is written as null, and null reads back
 * as unset because textAt accepts only strings, so a round trip keeps the difference between unset
 * and empty. A new field has to be added to both fromJson and toJson, or it is lost when the state
 * is stored.
 */
#include "harlune_core/services/mcp/mcp_auth_state.h"

namespace harlune {

namespace {

std::optional<QString> textAt(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return platform::stringOf(*found);
}

Json orNull(const std::optional<QString>& value) {
    return value ? Json(platform::toStdString(*value)) : Json(nullptr);
}

} // namespace

McpAuthState McpAuthState::fromJson(const Json& json) {
    McpAuthState state;
    if (!json.is_object())
        return state;
    state.clientId = textAt(json, "clientId");
    state.redirectUri = textAt(json, "redirectUri");
    state.accessToken = textAt(json, "accessToken");
    state.refreshToken = textAt(json, "refreshToken");
    state.tokenEndpoint = textAt(json, "tokenEndpoint");
    state.resource = textAt(json, "resource");
    // The number may be held as a float, for example when written as 1.7e12; the cast then drops
    // any fraction.
    if (const auto expires = json.find("expiresAt"); expires != json.end() && expires->is_number())
        state.expiresAt =
            expires->is_number_float() ? qint64(expires->get<double>()) : expires->get<qint64>();
    // The object is kept whole, so entries this code does not know survive a round trip, unlike
    // unknown keys at the top level.
    if (const auto preset = json.find("preset"); preset != json.end() && preset->is_object())
        state.preset = *preset;
    return state;
}

Json McpAuthState::toJson() const {
    Json json = Json::object();
    json["clientId"] = orNull(clientId);
    json["redirectUri"] = orNull(redirectUri);
    json["accessToken"] = orNull(accessToken);
    json["refreshToken"] = orNull(refreshToken);
    json["expiresAt"] = expiresAt ? Json(*expiresAt) : Json(nullptr);
    json["tokenEndpoint"] = orNull(tokenEndpoint);
    json["resource"] = orNull(resource);
    if (preset)
        json["preset"] = *preset;
    return json;
}

// Callers cannot tell a missing entry, a non-text one and an empty text apart: each gives an empty
// string.
QString McpAuthState::presetText(const char* key) const {
    if (!preset)
        return {};
    return textAt(*preset, key).value_or(QString());
}

} // namespace harlune
