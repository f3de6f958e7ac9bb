#pragma once

#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/canned_lines.h"
#include "harlune_engine/caller/ecma_pattern.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace harlune {

struct TurnContext;

// The fixed lines the after-reply steps say to callers.
const CannedLines& doneLine();
const CannedLines& orderNameLine();
const CannedLines& whatOrderLine();
const CannedLines& notFollowedAfterLine();
const CannedLines& whichNameLine();
const CannedLines& bookingNotSeenLine();
const CannedLines& goAheadLine();
const CannedLines& anythingElseLine();
const CannedLines& allergenLine();

inline constexpr EcmaFlags kCaseSensitive{};
inline constexpr EcmaFlags kIgnoreCase{.ignoreCase = true};

// The pattern matches somewhere in the text (lone surrogates read as U+FFFD).
bool found(const QRegularExpression& pattern, const QString& text);

// The trimmed content of the conversation's last assistant message, empty when none.
QString lastReplyOf(const Conversation& conversation);
// The agent's name for log lines: "Duz" when the turn has no agent or it has no name.
QString agentLogName(const TurnContext& turn);
// The agent's built-in abilities among "message", "booking" and "order", in that order.
QStringList agentAbilities(const TurnContext& turn);
// Says a line: adds it to what the caller heard in this turn and streams the same text.
void sayLine(TurnContext& turn, const std::function<void(const QString&)>& chunk, const QString& line);
// The trimmed text ends with a question mark (Latin or Arabic-script).
bool endsWithQuestion(const QString& text);

} // namespace harlune
