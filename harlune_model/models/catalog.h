#pragma once

#include "harlune_model/models/llm_entry.h"
#include "harlune_model/models/speech_entry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

struct Hardware;

// The models the engine knows, in the order of the catalogue asset.
struct Catalog {
    static constexpr auto assetPath = "assets/catalog/models.json";

    QList<LlmEntry> llm;
    // Speech recognition models.
    QList<SpeechEntry> stt;
    // Voices.
    QList<SpeechEntry> tts;

    // Decodes the catalogue text. Throws platform::RecordError when a list or a required key is missing or
    // has the wrong type.
    [[nodiscard]] static Catalog parse(const QString& text);
    // Reads the catalogue asset through the given reader (by default the package's own resource).
    static Catalog load(const std::function<QString(const QString& path)>& readAsset = readBundledAsset);
    // The text of an asset shipped inside the program; throws platform::RecordError when there is none.
    static QString readBundledAsset(const QString& path);

    // The preferred model for this computer. Throws platform::RecordError when the catalogue lacks one of the
    // default models it comes to.
    const LlmEntry& pickDefault(const Hardware& hardware) const;
    // The installed model to use, or nullopt when none is installed.
    std::optional<QString> pickInstalled(const std::optional<Hardware>& hardware,
                                         const QStringList& installed) const;
    // Up to four (entry, label) pairs: the best model, a smarter one, and up to two smaller ones.
    QList<QPair<LlmEntry, QString>> suggestions(const Hardware& hardware) const;
};

} // namespace harlune
