#pragma once

#include <QString>

#include <functional>

namespace brenvik {

class AppLocalizations;

// Words a live-call failure sentence of the engine for the wording: the known sentences and frames
// become Persian (the reason inside a frame as well), anything else stays as it came. English wording
// returns the text unchanged.
QString liveFailureText(const AppLocalizations& l10n, const QString& text);

// Words the reason inside a frame: a leading "Bad state: " is dropped, known reasons and reason frames
// are translated; an unknown reason comes back unchanged.
QString liveFailureReason(const AppLocalizations& l10n, const QString& reason);

// The failure wording the app hands to the remote engine model for its locale: liveFailureText with the
// English or the plain Persian localisation (so digits stay as the engine wrote them). A locale without a
// wording leaves texts unchanged.
std::function<QString(const QString&)> liveFailureWordingFor(const QString& locale);

} // namespace brenvik
