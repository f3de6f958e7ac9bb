#pragma once

#include "platform/json/json.h"

#include <QString>

#include <array>
#include <optional>

namespace harlune {

// The cloud providers the engine can talk to, in the order the panel shows them.
enum class CloudProvider { openai, azure, google, anthropic };

inline constexpr std::array<CloudProvider, 4> allCloudProviders = {
    CloudProvider::openai, CloudProvider::azure, CloudProvider::google, CloudProvider::anthropic};

// The stored name, for example "anthropic".
QString cloudProviderName(CloudProvider provider);
std::optional<CloudProvider> cloudProviderByName(const QString& name);
// The display name, for example "Anthropic Claude"; also the prefix of chat errors.
QString cloudProviderLabel(CloudProvider provider);
// Where the key comes from, shown under the key field.
QString cloudProviderKeyHint(CloudProvider provider);

// The saved choice of cloud provider, key, endpoint and model (the setting "llm.cloud").
struct CloudConfig {
    CloudProvider provider = CloudProvider::openai;
    // A secret: never put into a message, log line or error text.
    QString apiKey;
    // Azure only: the resource address.
    QString endpoint;
    // The model id; for Azure the deployment name.
    QString model;

    // nullopt when "provider" is missing or names no provider. Throws platform::RecordError when a value is
    // not a text.
    static std::optional<CloudConfig> fromJson(const Json& json);
    // {"provider", "apiKey", "endpoint", "model"}.
    Json toJson() const;

    bool operator==(const CloudConfig&) const = default;
};

} // namespace harlune
