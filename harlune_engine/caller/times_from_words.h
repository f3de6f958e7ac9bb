#pragma once

#include "harlune_engine/caller/caller_words.h"
#include "platform/json/json.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// "HH:MM" of a spoken 12-hour time with a period ("quarter to eight tonight", "half seven pm",
// "ten thirty pm"); none without a period.
std::optional<QString> timeFromWords(const QString& text);
// Every clock time in a text, in the order first found, without repeats.
QStringList times(const QString& text);
// The one time the caller just said (else the one the last reply said); none when there are several.
std::optional<QString> heardTime(const Conversation& conversation);
// The days a caller's relative day words mean: today, tomorrow, the day after, or a weekday this week and
// next; empty for an explicit date or more than one day word.
QStringList datesSaid(const QString& text, const QDate& today);
// The tool arguments with the day the caller said (or the looked-up day their words allow), a stay's length
// kept, and guests copied from the nights undone.
Json dateFromWords(const Json& arguments, const Conversation& conversation,
                   const std::optional<QString>& lookedUp, const QDate& today);
// The next fourteen days with their weekday names, for the model.
QString datesNote(const QDate& today);

} // namespace harlune
