#pragma once

#include <QList>
#include <QString>

namespace harlune {

// One voice a picker offers: its id as the `voice` column stores it, and its label.
struct VoiceOption {
    // Lower-case language code, such as "en".
    QString language{};
    QString id{};
    QString label{};
};

// Every voice the voice pickers offer, grouped by language in a fixed order. Ids that start with "kokoro:"
// name the natural voices, the others the standard ones.
const QList<VoiceOption>& voicesByLanguage();

// Whether the id names a voice of voicesByLanguage().
bool isKnownVoice(const QString& id);

} // namespace harlune
