#pragma once

#include <QString>

namespace harlune {

// A speech recognition model or a voice of the catalogue.
struct SpeechEntry {
    QString id;
    QString name;
    // Where the model file is downloaded from.
    QString url;
    QString note;
    qint64 sizeMb = 0;

    bool operator==(const SpeechEntry&) const = default;
};

} // namespace harlune
