#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// What the sign-in screen shows for a failure sentence the session handed over: the sentence itself in
// English wording, the general Persian failure text in Persian wording (the session's sentences are
// English only).
QString carriedOverFailureText(const AppLocalizations& l10n, const QString& handedOver);

// The content of the dialog that tells this person a call was passed to them.
QString callNoteContent(const AppLocalizations& l10n, const QString& note);

} // namespace brenvik
