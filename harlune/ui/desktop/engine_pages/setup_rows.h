#pragma once

#include "harlune_core/services/speech/speech_status.h"
#include "harlune_model/models/llm_entry.h"
#include "harlune_model/models/speech_entry.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace harlune::desk {

// One button of a status row; `key` becomes its objectName and is what the row reports when pressed.
struct RowButton {
    QString key;
    QString label;
    QString kind = QStringLiteral("normal");
    QString icon;
    bool enabled = true;
};

// A row of the engine set-up: whether one piece (thinking, hearing, voice) works here, and what fixes it.
struct StatusRow {
    QString title;
    QString detail;
    bool on = false;
    // While the row's download runs: its share done (nullopt when no download runs).
    std::optional<double> progress;
    QList<RowButton> buttons;

    // {title, detail, lamp ("on"/"off"), downloading, fraction, percent, buttons: [{key, label, kind, icon,
    // enabled}]} for QML.
    QVariantMap toVariant() const;
};

// What the thinking row reads of Ollama and the catalogue.
struct ThinkingFacts {
    bool answers = false;
    bool programFound = false;
    bool starting = false;
    bool aiReady = false;
    QString model;
    // The catalogue's name for `model`; empty when the catalogue has none.
    QString modelName;
    // The catalogue's best entry for this computer; none when it cannot be told.
    std::optional<LlmEntry> best;
};

// What a hearing or voice row reads: the tools (none before they were checked), the entry shown and its file.
struct SpeechFacts {
    std::optional<SpeechStatus> tools;
    SpeechEntry entry;
    bool filePresent = false;
    std::optional<double> downloading;
};

StatusRow thinkingRow(const ThinkingFacts& facts);
StatusRow hearingRow(const SpeechFacts& facts);
StatusRow voiceRow(const SpeechFacts& facts);

// The computer's grade by the parameters (in billions) of its best catalogue model.
struct ComputerGrade {
    QString label;
    QString tone;
};
ComputerGrade gradeFor(double params);

// The row buttons' keys.
namespace rowKeys {
inline const QString downloadOllama = QStringLiteral("download-ollama");
inline const QString startOllama = QStringLiteral("start-ollama");
inline const QString checkAgain = QStringLiteral("check-again");
inline const QString howToInstall = QStringLiteral("how-to-install");
inline const QString downloadHearing = QStringLiteral("download-hearing");
inline const QString downloadVoice = QStringLiteral("download-voice");
} // namespace rowKeys

} // namespace harlune::desk
