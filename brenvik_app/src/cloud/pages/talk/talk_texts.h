#pragma once

#include <QString>
#include <QStringList>

// The texts of the talk page, in the view wordings "en", "fa" and "faDigits" (the Persian text with Persian
// digits).
namespace brenvik::talk_texts {

// A fixed text of the page by its name; the name itself when there is none.
QString word(const QString& wording, const QString& name);
// The text with "%1" filled in one pass.
QString fill(const QString& wording, const QString& name, const QString& value);

// The team roles one may talk as, in the order offered.
const QStringList& roles();
// The role's label ("Chef" for "kitchen"); the value itself for an unknown role.
QString roleLabel(const QString& wording, const QString& role);

// What to tell the person when the microphone could not be opened, from the failure's own text.
QString microphoneErrorText(const QString& wording, const QString& error);
// The line under the talk button. `status` empty while idle, else "connecting" or "live".
QString statusText(const QString& wording, const QString& status, const QString& agentState, bool muted);
// The note under the mode controls for the talk's mode ("owner", "team" or "caller").
QString explanation(const QString& wording, const QString& mode, const QString& role, bool isAdmin);

} // namespace brenvik::talk_texts
