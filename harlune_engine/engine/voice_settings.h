#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace harlune {

class Db;

// How the live voice behaves, as the live talk page stored it.
struct VoiceSettings {
    // "auto" follows the caller's language.
    QString language = QStringLiteral("auto");
    // One of the keys of thinkingSounds().
    QString thinking = QStringLiteral("none");
    QString ambient = QStringLiteral("none");
    // Empty, "cloud" or an Ollama model name: the model for callers in other languages.
    QString otherModel;
    bool bargeIn = true;
    // Language code -> voice name.
    QMap<QString, QString> voices;

    static inline const QString voicePrefix = QStringLiteral("voice.voice.");

    // Sound while the assistant thinks -> what the page calls it; the first is the default.
    static const QList<QPair<QString, QString>>& thinkingSounds();

    // Reads every "voice." setting; a voice already known stays unless a row names its language.
    void load(Db& db);
};

} // namespace harlune
