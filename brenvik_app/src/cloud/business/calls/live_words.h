#pragma once

#include <QString>

namespace brenvik {

// The live calls panel's and controls' fixed texts in the wording, by their English form; the English form
// for an unknown one (names and notices of the engine stay as they came).
QString liveWord(const QString& wording, const QString& english);

} // namespace brenvik
