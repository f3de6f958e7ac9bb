/*
 * Fills VoiceSettings from the stored "voice." rows of the settings table. Single settings fall
 * back to a default when no row exists, and the per-language voices are then merged into the map.
 * A load therefore resets the single settings but keeps voices whose language has no row.
 */
#include "harlune_engine/engine/voice_settings.h"

#include "harlune_core/data/db.h"

#include <algorithm>

namespace harlune {

const QList<QPair<QString, QString>>& VoiceSettings::thinkingSounds() {
    static const QList<QPair<QString, QString>> sounds = {
        {QStringLiteral("none"), QStringLiteral("Silence")},
        {QStringLiteral("office"), QStringLiteral("Office sounds")},
        {QStringLiteral("hold"), QStringLiteral("Hold music")},
    };
    return sounds;
}

void VoiceSettings::load(Db& db) {
    language = db.getSetting(QStringLiteral("voice.language")).value_or(QStringLiteral("auto"));
    const QString storedThinking = db.getSetting(QStringLiteral("voice.thinking")).value_or(QString());
    const auto& sounds = thinkingSounds();
    const bool known = std::any_of(sounds.begin(), sounds.end(),
                                   [&](const auto& sound) { return sound.first == storedThinking; });
    // A missing or unlisted id becomes the first entry, so the list must not be empty.
    thinking = known ? storedThinking : sounds.first().first;
    ambient = db.getSetting(QStringLiteral("voice.ambient")).value_or(QStringLiteral("none"));
    otherModel = db.getSetting(QStringLiteral("voice.otherModel")).value_or(QString());
    // A missing row also differs from "0", so only a stored "0" turns this off.
    bargeIn = db.getSetting(QStringLiteral("voice.bargeIn")) != QStringLiteral("0");
    const QList<DbRow> rows =
        db.query(QStringLiteral("settings"),
                 DbQuery{QStringLiteral("key LIKE 'voice.voice.%'"), {}, QStringLiteral("key")});
    for (const DbRow& row : rows) {
        const QString key = row.value(QStringLiteral("key")).toString();
        // "voice.voice.en" is stored under "en".
        voices.insert(key.mid(voicePrefix.size()), row.value(QStringLiteral("value")).toString());
    }
}

} // namespace harlune
