#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// The English sentences of the AI on the device in the current language: the free-space and memory
// sentences with their numbers, the download, load and device sentences; anything else unchanged.
class LocalAiWords {
public:
    static QString say(const AppLocalizations& words, const QString& message);
};

} // namespace brenvik
