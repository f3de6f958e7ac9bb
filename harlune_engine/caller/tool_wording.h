#pragma once

#include "harlune_engine/caller/caller_words.h"

#include <QString>

namespace harlune {

// The tool really did what was asked: any add_ tool, or an own-record tool whose result says it was done.
bool savedAction(const QString& toolName, const QString& result);
// What to ask or say when a tool refused (a missing detail, its own "Say:" sentence, a correction); empty
// when there is nothing sensible to say.
QString saveQuestion(const QString& result);
// The sentence after a passed note.
QString passedWording(const QString& result);
// The tool did not find an item the caller never named: the model made it up.
bool notFoundItem(const QString& result, const Conversation& conversation);
// The spoken confirmation of a save ("That’s all done: Friday 5 December at 7:30 pm, for 4.").
QString doneWording(const QString& result);
// The line when a turn produced nothing to say.
QString askMissing(const QString& toolResults, const QString& callerWords, const QString& language);
// How much of the withheld text the spoken text already ends with.
qsizetype overlapLength(const QString& spoken, const QString& withheld);

} // namespace harlune
