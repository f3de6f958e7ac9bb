#pragma once

#include "harlune_engine/caller/call_memory.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// The language a caller asks to be answered in ("can you speak Persian"), newest line first; a language
// word followed by a food word names a cuisine and does not count.
std::optional<QString> askedLanguage(const QStringList& lines);
// The lines are not empty and the last one alone asks for the code.
bool lastLineAsks(const QStringList& lines, const QString& code);
// At least 70% of the text's letters are in the script of the language (three or more words needed).
bool inScriptOf(const QString& code, const QString& text);

// One turn's decision: an explicit ask in the newest line switches at once; a reported change is followed
// only when the caller's words are in its script on two turns in a row.
LanguageState languageStep(const std::optional<LanguageState>& remembered, const QString& reported,
                           const QString& lastUserContent, const QStringList& userContents);

// The reply language of a turn, remembered per room in the memory (a room without a name is not kept).
QString replyLanguage(CallMemory& memory, const QString& room, const QString& reported,
                      const QString& lastUserContent, const QStringList& userContents);

} // namespace harlune
