#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

class AppLocalizations;

// The English or the Persian text of a pair, as the wording chooses: with the Persian-digits wording the
// Persian text goes through persianDigits. A Persian text that opens with a Latin letter gets a
// right-to-left mark first.
QString visibilityPick(const AppLocalizations& wording, const QString& english, const QString& persian);

// A fixed text of the wording by name, with a right-to-left mark first where a Persian text opens with a
// Latin letter.
QString visibilityWord(const AppLocalizations& wording, const char* name);
// The mark as visibilityWord adds it, for a Persian text made of several pieces.
QString visibilityRightToLeftStart(const AppLocalizations& wording, const QString& text);
// A number in the wording's digits.
QString visibilityNumber(const AppLocalizations& wording, qint64 number);

// How many things are left to fix: "No fixes needed right now", "1 thing to fix", "n things to fix";
// Persian has one phrase after every count but 0.
QString visibilityFixCountText(const AppLocalizations& wording, qint64 count);

// The short local date of an ISO 8601 time or date ("Tue 4 Mar 2025"; the Solar Hijri date in Persian),
// or "Date unavailable" for anything that is no such time.
QString visibilityDateText(const AppLocalizations& wording, const Json& value);

} // namespace brenvik
