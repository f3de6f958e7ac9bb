#pragma once

#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_words.h"

#include <QString>

#include <optional>

namespace harlune {

// A holding line said at once on an owner turn while tools run; the variants alternate with the memory's
// holding-line counter.
std::optional<QString> quickAnswer(const QString& latestMessage, const QString& language, CallMemory& memory);
// Up to four topic words of a phrase ("the large pizzas on the menu" → "the large pizzas").
QString topic(const QString& phrase);
// One of the last two replies began with a holding line.
bool recentFiller(const Conversation& conversation);
// The previous reply was itself a short holding line.
bool lastWasFiller(const QString& previousReply);
// The caller has nothing more (goodbye, that's all, or a no or thanks after "anything else?").
bool saidAllDone(const QString& latestMessage, const QString& previousReply);
// The text asks whether there is anything else.
bool askedAnythingElse(const QString& text);
// After the not-placed reminder, the caller declines to place the order.
bool declinesPlacing(const Conversation& conversation);
// The reminder that a proposed order is not placed yet, once per call, when the caller is leaving.
std::optional<QString> notPlacedReminder(const Conversation& conversation, const QString& language,
                                         bool savedOnCall);
// The goodbye short cut of a caller turn: the caller declines placing, or says goodbye with nothing more.
bool goodbyeShortCut(const Conversation& conversation);

// The caller's latest message only thanks or approves, asking for nothing more.
bool thankedOnly(const QString& latestMessage);

// The notes appended to the caller's latest words for the model when they only thanked, when they have
// nothing more, and when an availability answer of this call can be reused.
QString onlyThankedNote();
QString nothingMoreNote();
QString earlierCheckNote(const QString& answer);

} // namespace harlune
