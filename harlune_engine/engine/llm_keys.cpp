/*
 * Turns AI source settings into text for storage with the API key sealed, and turns the keys of
 * loaded settings back into usable ones. Saving goes from the config's JSON through seal, which
 * throws rather than let a plain key through. Loading goes through open and unseal, which do not
 * pass on a secret box error but leave an empty key and a warning. The two directions share one
 * field name inside the sealed secret, so changing it would make keys already stored unreadable.
 */
#include "harlune_engine/engine/llm_keys.h"

#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/settings/llm_settings.h"
#include "harlune_engine/engine/ai_source_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLlmKeys, "harlune.engine.keys")

namespace harlune {

namespace {

constexpr const char* kKeyField = "apiKey";

} // namespace

LlmKeys::LlmKeys(std::shared_ptr<const McpSecretBox> box)
    : _box(std::move(box)) {}

QString LlmKeys::cloudSetting(const CloudConfig& config) const {
    Json json = config.toJson();
    // Overwrites the plain key that toJson put there, so this must come before the JSON is dumped
    // to text.
    json[kKeyField] = platform::toStdString(seal(config.apiKey));
    return platform::dumpJsonQ(json);
}

QString LlmKeys::openAiSetting(const OpenAiServer& server) const {
    Json json = server.toJson();
    json[kKeyField] = platform::toStdString(seal(server.apiKey));
    return platform::dumpJsonQ(json);
}

void LlmKeys::open(LlmSettings& settings) const {
    if (settings.cloud)
        settings.cloud->apiKey = unseal(settings.cloud->apiKey, QStringLiteral("llm.cloud"));
    if (settings.openai)
        settings.openai->apiKey = unseal(settings.openai->apiKey, QStringLiteral("llm.openai"));
}

QString LlmKeys::seal(const QString& key) const {
    // A server without a key (a local one) has nothing to protect.
    if (key.isEmpty())
        return key;
    // A missing box and a box that fails to encode both end at the throw below, so the caller sees
    // one kind of error.
    try {
        if (_box)
            return _box->encode(Json{{kKeyField, platform::toStdString(key)}});
    } catch (const McpSecretError&) {
    }
    throw AiSourceError(QStringLiteral("The API key cannot be stored safely on this computer right now."));
}

QString LlmKeys::unseal(const QString& stored, const QString& setting) const {
    if (!McpSecretBox::isSealed(stored))
        return stored;
    try {
        if (_box) {
            const Json secret = _box->decode(stored);
            // A secret without the field yields a null value here, which fails the string test and
            // is handled like a key that cannot be decoded.
            const Json& key = secret.contains(kKeyField) ? secret[kKeyField] : Json();
            if (key.is_string())
                return platform::stringOf(key);
        }
    } catch (const McpSecretError&) {
    }
    qCWarning(lcLlmKeys) << "The API key in" << setting
                         << "cannot be read on this computer; it must be entered again";
    return QString();
}

} // namespace harlune
