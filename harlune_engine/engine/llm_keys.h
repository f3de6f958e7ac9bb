#pragma once

#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/open_ai_server.h"

#include <QString>

#include <memory>

namespace harlune {

class McpSecretBox;
struct LlmSettings;

// The API keys in the AI settings at rest. "llm.cloud" and "llm.openai" keep their JSON shape, but the
// "apiKey" value is sealed by the engine's secret box; keys that earlier versions stored as plain text
// still read. A key is never logged, not even when it cannot be opened.
class LlmKeys {
public:
    // `box` may be null while the engine has none: keys can then be read only when they are plain.
    explicit LlmKeys(std::shared_ptr<const McpSecretBox> box);

    // The setting's text with the key sealed. AiSourceError when a key cannot be stored safely.
    QString cloudSetting(const CloudConfig& config) const;
    QString openAiSetting(const OpenAiServer& server) const;
    // Opens the keys of settings read from the database, in place. A key that cannot be opened on this
    // computer becomes empty, so the provider refuses it and the owner enters it again.
    void open(LlmSettings& settings) const;

private:
    QString seal(const QString& key) const;
    QString unseal(const QString& stored, const QString& setting) const;

    std::shared_ptr<const McpSecretBox> _box;
};

} // namespace harlune
