#pragma once

#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/open_ai_server.h"

#include <QString>

#include <optional>

namespace harlune {

class Db;

// The engine's choice of language-model source, as the settings hold it.
struct LlmSettings {
    // "local", "cloud", "openai" or "builtin".
    QString source = QStringLiteral("local");
    std::optional<OpenAiServer> openai;
    // The built-in server's model: an id of its catalogue, or a file.
    std::optional<QString> builtin;
    std::optional<CloudConfig> cloud;

    // What load does with a "llm.cloud" or "llm.openai" that is not the JSON object the engine writes.
    enum class BadValue {
        // Throws platform::RecordError.
        fail,
        // Reads it as none and logs which key it was, so that a damaged row cannot stop the engine.
        none,
    };

    // Reads "llm.source", "llm.cloud", "llm.openai" and "llm.builtin". A source that is unknown or lacks
    // its configuration reads as "local".
    static LlmSettings load(Db& db, BadValue onBadValue = BadValue::fail);

    bool operator==(const LlmSettings&) const = default;
};

} // namespace harlune
