/*
 * Maps cloud providers to their stored names and panel texts, and converts the saved setting to
 * and from JSON. Reading goes through one helper that separates a missing value, which becomes an
 * empty text, from one of the wrong type, which throws. The stored names tie both directions
 * together: toJson writes the name that fromJson looks up.
 */
#include "harlune_model/llm/cloud_config.h"

#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

namespace harlune {

QString cloudProviderName(CloudProvider provider) {
    switch (provider) {
    case CloudProvider::openai:
        return QStringLiteral("openai");
    case CloudProvider::azure:
        return QStringLiteral("azure");
    case CloudProvider::google:
        return QStringLiteral("google");
    // The last provider leaves the switch and shares the final return, so every path returns a
    // value; having no default lets compilers warn about a provider added without a case.
    case CloudProvider::anthropic:
        break;
    }
    return QStringLiteral("anthropic");
}

std::optional<CloudProvider> cloudProviderByName(const QString& name) {
    // Searching through cloudProviderName keeps a single list of spellings. The match is exact, so
    // "OpenAI" finds nothing, and a new provider must also be in allCloudProviders to be found.
    for (CloudProvider provider : allCloudProviders) {
        if (cloudProviderName(provider) == name)
            return provider;
    }
    return std::nullopt;
}

QString cloudProviderLabel(CloudProvider provider) {
    switch (provider) {
    case CloudProvider::openai:
        return QStringLiteral("OpenAI");
    case CloudProvider::azure:
        return QStringLiteral("Azure OpenAI");
    case CloudProvider::google:
        return QStringLiteral("Google Gemini");
    case CloudProvider::anthropic:
        break;
    }
    return QStringLiteral("Anthropic Claude");
}

QString cloudProviderKeyHint(CloudProvider provider) {
    switch (provider) {
    case CloudProvider::openai:
        return QStringLiteral("API key from https://platform.openai.com/api-keys");
    case CloudProvider::azure:
        return QStringLiteral("Key and endpoint from your Azure OpenAI resource");
    case CloudProvider::google:
        return QStringLiteral("API key from https://aistudio.google.com/apikey");
    case CloudProvider::anthropic:
        break;
    }
    return QStringLiteral("API key from https://console.anthropic.com/settings/keys");
}

namespace {

QString text(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return QString();
    if (!value.is_string())
        throw platform::RecordError(QStringLiteral("The cloud setting's \"%1\" should be a text.").arg(key));
    // The error above names the key but not the value, because the API key is read through here
    // too.
    return platform::stringOf(value);
}

} // namespace

std::optional<CloudConfig> CloudConfig::fromJson(const Json& json) {
    if (!json.is_object())
        throw platform::RecordError(QStringLiteral("The cloud setting should be a JSON object."));
    const Json& providerValue = platform::fields::member(json, "provider");
    if (providerValue.is_null())
        return std::nullopt;
    // An unknown name gives nullopt, while a provider that is a number or a list throws inside
    // text().
    const std::optional<CloudProvider> provider = cloudProviderByName(text(json, "provider"));
    if (!provider)
        return std::nullopt;
    CloudConfig config;
    config.provider = *provider;
    // These three may be missing and are then empty, so a returned config can still lack a key or
    // a model.
    config.apiKey = text(json, "apiKey");
    config.endpoint = text(json, "endpoint");
    config.model = text(json, "model");
    return config;
}

// The API key is written out in full, so the result must be kept out of logs just like the field
// itself.
Json CloudConfig::toJson() const {
    Json json = Json::object();
    json["provider"] = platform::toStdString(cloudProviderName(provider));
    json["apiKey"] = platform::toStdString(apiKey);
    json["endpoint"] = platform::toStdString(endpoint);
    json["model"] = platform::toStdString(model);
    return json;
}

} // namespace harlune
