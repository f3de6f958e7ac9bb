#pragma once

#include "harlune_model/llm/server_kind.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// One OpenAI-compatible server setting, kept as the setting "llm.openai".
struct OpenAiServer {
    // As the user typed it.
    QString baseUrl;
    QString apiKey;
    // Empty lets the server choose.
    QString model;
    ServerKind kind = ServerKind::other;
    int maxCtx = 16384;
    bool disableThinking = false;
    // Label for the usage header; never stored.
    QString usage;

    // nullopt without a base URL. Throws platform::RecordError when a value has the wrong type.
    static std::optional<OpenAiServer> fromJson(const Json& json);
    // {"baseUrl", "apiKey", "model", "kind", "maxCtx", "disableThinking"}.
    Json toJson() const;
    // A copy with that usage label and, when given, another model.
    OpenAiServer withUsage(const QString& label,
                           const std::optional<QString>& otherModel = std::nullopt) const;

    bool operator==(const OpenAiServer&) const = default;
};

} // namespace harlune
