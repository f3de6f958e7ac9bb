#pragma once

#include <QString>
#include <QVariantMap>

#include <chrono>

namespace brenvik {

struct ActiveCall;

// The words of the call screen, the return bar and the mini window in the wording ("en", "fa",
// "faDigits"); a name the table lacks comes back as it is.
QString callWord(const QString& name, const QString& wording);
// Every word of the call views by name, for the views to bind to.
QVariantMap callWords(const QString& wording);

// The running clock of a connected call: "0:07", "12:05" under an hour, "1:02:09" from an hour on. A
// negative duration (a clock set back) reads as 0:00.
QString callClock(std::chrono::milliseconds elapsed);

// A clock or count in the digits of the language: Persian digits in both Persian wordings.
QString callLocalDigits(const QString& wording, const QString& text);

// An end reason kept in English, in the wording: the controller's own reasons get their twins, a service's
// message stays as the service wrote it.
QString localisedEndReason(const QString& reason, const QString& wording);

// The state line of a call that has not connected: its end reason, else "Ringing…" or "Calling…".
QString callStateText(const ActiveCall& call, const QString& wording);

// "On a call with Sara · tap to return"; in the Persian-digits wording the name keeps its own digits.
QString returnBarText(const QString& callerName, const QString& wording);

} // namespace brenvik
