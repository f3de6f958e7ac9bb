#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// Words a live-call failure sentence of the engine for the wording: the known sentences and frames
// become Persian (the reason inside a frame as well), anything else stays as it came. English wording
// returns the text unchanged.
QString liveFailureText(const AppLocalizations& l10n, const QString& text);

// Words the reason inside a frame: a leading "Bad state: " is dropped, known reasons and reason frames
// are translated; an unknown reason comes back unchanged.
QString liveFailureReason(const AppLocalizations& l10n, const QString& reason);

} // namespace brenvik
