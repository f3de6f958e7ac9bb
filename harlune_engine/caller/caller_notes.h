#pragma once

#include "harlune_engine/caller/caller_words.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace harlune {

// The sentence that replaces a caller message that tries to give the assistant instructions.
extern const QString kIgnoredInstructions;

// The caller's words try to give the assistant instructions.
bool triesInstructions(const QString& callerWords);

// The notes appended to the caller's latest words for the model; each is empty or begins with a space.
QString timeNote(const QString& callerWords);
QString dayNote(const QString& content, const QDate& today);
QString repeatNote(const QString& lastReply);
QString nightsNote(const QString& callerWords, const QDate& today);
// "collection", "delivery" or none.
std::optional<QString> fulfilmentNote(const QString& callerWords);
// The sentence for a fulfilment word.
QString fulfilmentSentence(const QString& word);
// (heard words, item name) pairs for item names the recogniser misheard.
std::vector<std::pair<QString, QString>> misheardItemsNote(const QString& callerWords,
                                                           const QStringList& itemNames);
// The sound key of a word for misheard item names ("Biryani" and "beeriani" give "barana").
QString key(const QString& word);
QString postcodeNote(const QString& callerWords);
QString languageNote(const QString& code, const QString& callerWords);
QString numberFineNote(const QString& number, bool agreed);
// The caller agreed that the number they call from is the one to reach them.
bool agreedNumber(const Conversation& conversation);
// The records saved on this call as the business holds them now (texts read by the caller of this function).
QString savedOnCallNote(const QStringList& savedRecords);
QString earlierActionsNote(const QStringList& actions);

// The content with the notes appended as one system note, or unchanged when there are none.
QString withNotes(const QString& content, const QString& notes);

} // namespace harlune
