#include "harlune_core/services/settings/llm_settings.h"

#include "harlune_core/data/db.h"
#include "platform/json/record_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLlmSettings, "harlune.settings.llm")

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

// The record decoded from a JSON setting; none when it is unset, empty, or (when allowed) undecodable.
template <typename Record>
std::optional<Record> recordSetting(Db& db, const QString& key, LlmSettings::BadValue onBadValue) {
    try {
        if (const std::optional<Json> json = jsonSetting(db, key))
            return Record::fromJson(*json);
        return std::nullopt;
    } catch (const platform::RecordError&) {
        if (onBadValue == LlmSettings::BadValue::fail)
            throw;
        // The value itself may hold a key: only its name is logged.
        qCWarning(lcLlmSettings) << "The setting" << key << "cannot be read; it counts as not set";
        return std::nullopt;
    }
}

} // namespace

LlmSettings LlmSettings::load(Db& db, BadValue onBadValue) {
    LlmSettings settings;
    settings.source = db.getSetting(QStringLiteral("llm.source")).value_or(QStringLiteral("local"));
    settings.cloud = recordSetting<CloudConfig>(db, QStringLiteral("llm.cloud"), onBadValue);
    settings.openai = recordSetting<OpenAiServer>(db, QStringLiteral("llm.openai"), onBadValue);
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
