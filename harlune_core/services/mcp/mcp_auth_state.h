#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// The OAuth state of one outside MCP server; its JSON form is the server row's whole secret.
struct McpAuthState {
    std::optional<QString> clientId;
    // The redirect address the client id was obtained for: a later sign-in reuses the id only there.
    std::optional<QString> redirectUri;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    // Milliseconds since 1970 UTC; none when the server gave no lifetime.
    std::optional<qint64> expiresAt;
    std::optional<QString> tokenEndpoint;
    std::optional<QString> resource;
    // Pre-registered sign-in settings, an object; the client secret is only ever read from here.
    std::optional<Json> preset;

    // Reads the known keys; values of the wrong type count as absent.
    static McpAuthState fromJson(const Json& json);
    // The seven keys always (null when unset), "preset" only when there is one.
    Json toJson() const;

    bool hasToken() const { return accessToken && !accessToken->isEmpty(); }
    // The expiry is known and less than 30 seconds ahead of `nowMs`, or past.
    bool needsRefresh(qint64 nowMs) const { return expiresAt && *expiresAt - nowMs < 30'000; }

    // A text entry of the preset, empty when absent.
    QString presetText(const char* key) const;
};

} // namespace harlune
