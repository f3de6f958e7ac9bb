#pragma once

#include "harlune_core/services/speech/speech_status.h"
#include "harlune_model/models/speech_entry.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace harlune::desk {

// The trailing pill of a speech section; no label before the tools were looked for.
struct SectionPill {
    QString label;
    QString tone;

    bool operator==(const SectionPill&) const = default;
};

SectionPill hearingPill(const std::optional<SpeechStatus>& status);
SectionPill voicesPill(const std::optional<SpeechStatus>& status);

// What the page knows of one hearing model or voice.
struct SpeechRowFacts {
    bool downloaded = false;
    bool inUse = false;
    // The fraction done while it downloads.
    std::optional<double> downloading;
};

// One row's item for the view: id, name, sizeText, note, downloaded, inUse, downloading, progress,
// downloadLabel, last.
QVariantMap speechRowItem(const SpeechEntry& entry, bool voice, const SpeechRowFacts& facts, bool last);

} // namespace harlune::desk
