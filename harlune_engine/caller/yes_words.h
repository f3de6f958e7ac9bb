#pragma once

#include "harlune_engine/caller/caller_words.h"

#include <QString>
#include <QStringList>

namespace harlune {

// A yes in English or another language: at the start of the sentence, or an all-correct at its end.
bool saysYes(const QString& sentence);

// The trimmed text of the last assistant message before the last caller message; empty when none.
QString lastReply(const Conversation& conversation);
// The trimmed text split at white space after ".", "!", "?" or "؟".
QStringList sentencesOf(const QString& text);
// The last of those sentences.
QString lastSentence(const QString& text);

// The caller answered yes to the last reply's question.
bool askedYes(const Conversation& conversation);
// The text proposes a save and asks.
bool isProposal(const QString& text);
// The reply's last sentence asks for a detail and offers nothing.
bool asksDetail(const QString& reply);
// The reply's last sentence offers to act while asking for a detail, and the caller did not say to go ahead.
bool offeredToPlace(const QString& reply, const QString& words);
// The caller tells the assistant to place or confirm the order.
bool placeIt(const QString& words);
// The reply states a total price together with delivery or collection.
bool statedTotal(const QString& text);
// The caller says to place it right after a reply that stated the total.
bool placeItAfterTotal(const Conversation& conversation);

// The last caller message's index, or -1.
qsizetype lastCallerIndex(const Conversation& conversation);

} // namespace harlune
