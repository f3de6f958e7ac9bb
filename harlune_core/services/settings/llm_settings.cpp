#include "harlune_core/services/settings/llm_settings.h"

#include "harlune_core/data/db.h"
#include "platform/json/record_error.h"

namespace harlune {

namespace {

// The decoded JSON of a setting, or nullopt when it is unset or empty.
std::optional<Json> jsonSetting(Db& db, const QString& key) {
    const std::optional<QString> text = db.getSetting(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    std::optional<Json> json = platform::parseJson(*text);
    if (!json)
        throw platform::RecordError(QStringLiteral("The setting %1 is not valid JSON.").arg(key));
    return json;
}

} // namespace

LlmSettings LlmSettings::load(Db& db) {
    LlmSettings settings;
    settings.source = db.getSetting(QStringLiteral("llm.source")).value_or(QStringLiteral("local"));
    if (const std::optional<Json> cloud = jsonSetting(db, QStringLiteral("llm.cloud")))
        settings.cloud = CloudConfig::fromJson(*cloud);
    if (const std::optional<Json> openai = jsonSetting(db, QStringLiteral("llm.openai")))
        settings.openai = OpenAiServer::fromJson(*openai);
    const std::optional<QString> builtin = db.getSetting(QStringLiteral("llm.builtin"));
    if (builtin && !builtin->isEmpty())
        settings.builtin = builtin;

    const QString& source = settings.source;
    const bool known = source == QLatin1String("builtin") || source == QLatin1String("local") ||
                       source == QLatin1String("openai") || source == QLatin1String("cloud");
    if (!known || (source == QLatin1String("cloud") && !settings.cloud) ||
        (source == QLatin1String("openai") && !settings.openai))
        settings.source = QStringLiteral("local");
    return settings;
}

} // namespace harlune
