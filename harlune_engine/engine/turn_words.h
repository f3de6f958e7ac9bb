#pragma once

#include "harlune_engine/caller/caller_words.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace harlune::TurnWords {

inline const QString kUser = QStringLiteral("user");
inline const QString kSystem = QStringLiteral("system");
// Between the reference notes of a user message and what the person asked.
inline const QString kQuestion = QStringLiteral("\n\nQuestion: ");

// A word's plain form: "...ies" as "...y", a final "s" dropped, anything else unchanged.
QString stem(const QString& word);

// The caller words of every user message, lower-cased and joined with single spaces.
QString callerText(const Conversation& messages);
// The stems of the caller text's words of four or more letters a-z.
QSet<QString> wordStems(const QString& callerText);

// A user message's own text: what comes before the first "\n\n(System note".
QString ownText(const QString& content);
// What the person asked: the text after the last "\n\nQuestion: ", or the whole content without one.
QString question(const QString& content);

// Whether a text asks for a complete list ("list", "how many", "show me the tables" ...).
bool listQuestion(const QString& text);
// Whether a text speaks of something said or done before.
bool recalls(const QString& text);
// Whether a text is only a greeting, thanks or goodbye with a few words after it.
bool greeting(const QString& text);

// The runs of at least three (or four) letters a-z in the text, in order.
QStringList threeLetterWords(const QString& text);
QStringList fourLetterWords(const QString& text);
// The runs of at least three Unicode letters or digits in the text, in order.
QStringList unicodeWords(const QString& text);

} // namespace harlune::TurnWords
