#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace brenvik {

// The fixed texts of the call voice block and the assistant name field by name, in the wording ("en",
// "fa", "faDigits"; Persian digits for the last).
QVariantMap voiceWords(const QString& wording);
QString voiceWord(const QString& name, const QString& wording);
// A text with one value: "useVoiceName", "nameSaved", "minutesLeft", "voicePence", "offlineVoice". A `kept`
// value (a name) keeps its own digits under Persian digits.
QString voiceMessage(const QString& name, const QString& wording, const QString& value, bool kept);

// A voice's name as shown: the six catalogue names have Persian forms in the Persian wordings; any other
// name, and every name in English, stays as it is.
QString voiceDisplayName(const QString& wording, const QString& name);
// The name, then ": " and the description when there is one; the catalogue's six descriptions translated.
QString voiceLabel(const QString& wording, const Json& voice);
// The call languages by code, in the list's order, labelled in the wording.
QList<QPair<QString, QString>> callLanguageLabels(const QString& wording);
// A warning of the cloud in the wording: the two it is known to send translated, any other as received.
QString voiceWarningText(const QString& wording, const QString& warning);
// "About N minutes of calls left" and "voice about X.XXp a minute", each only when given, joined.
QString voiceEstimateLine(const QString& wording, const Json& settings);

// The Persian texts under the Persian-digits wording: digits become Persian except inside `latinSpan`s.
QString voiceLocalText(const QString& wording, const QString& text);

} // namespace brenvik
