#pragma once

#include "harlune_core/services/voice_engine/engine_part.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::desk {

// How one part of the voice stack shows in the panel: its label, its status lamp ("on", "ring", "off" or
// "err") and the word for its state.
struct PartLook {
    QString label;
    QString lamp;
    QString word;

    bool operator==(const PartLook&) const = default;
};

PartLook partLook(EnginePart part, PartState state);

// "Still needed: " and the missing items joined with " · "; empty before the first look and when nothing
// is missing.
QString stillNeededLine(const std::optional<QStringList>& missing);
// Only the voice engine itself can be installed from the panel; the other items are the person's to install.
bool needsVoiceInstall(const std::optional<QStringList>& missing);
// The newest `count` log lines, oldest first, one per line. A program can write one enormous line; each is
// cut so the box stays readable and quick to lay out.
QString logBoxText(const QStringList& log, int count = 40);

} // namespace harlune::desk
