#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik {

struct CallRow;

// How a call's outcome looks: an icon name of the kit, a tone ("green", "blue", "amber", "red",
// "neutral") and its label in the wording.
struct OutcomeLook {
    QString icon{};
    QString tone{};
    QString label{};
};

// By exact match; anything but the five known outcomes looks like an answered call.
OutcomeLook outcomeLook(const QString& outcome, const QString& wording);

// When a call was, against `now`: today (or later) its hours and minutes; one to six days back (counted
// between local midnights) the weekday and that time; seven or more the day and month, in the Solar Hijri
// calendar in Persian. An invalid time gives the empty text.
QString callWhenText(const QDateTime& at, const QDateTime& now, const QString& wording);

// Minutes, ":" and two-digit seconds: 125 gives "2:05"; below zero counts as zero.
QString callDuration(qint64 seconds);

// The reason a call went unanswered, from a row whose number is not kept and whose line starts
// "Missed call — ": the rest without one final full stop, first letter upper case, and a full stop. None
// for any other row, and for a rest that is only a full stop.
std::optional<QString> missedReason(const CallRow& row);

// The engine's reason sentence in the wording; unknown reasons as they came.
QString unansweredReasonText(const QString& reason, const QString& wording);
// The sheet's explanation of an unanswered call: the reason, then what the caller heard.
QString unansweredExplanation(const QString& reason, const QString& wording);
QString unansweredPrivacyNote(const QString& wording);

// The title of a call: "Missed call" with a reason, else who, else "Caller".
QString callTitle(const CallRow& row, const QString& wording);

// A fixed text of the calls pages in the wording, by its English form; the English form for an unknown one.
QString callsWord(const QString& wording, const QString& english);

} // namespace brenvik
