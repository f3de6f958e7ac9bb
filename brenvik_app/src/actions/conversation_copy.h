#pragma once

#include "harlune_model/llm/live_line.h"

#include <QList>
#include <QString>

class QQuickItem;

namespace brenvik {

// A live call's lines as text, one "speaker: text" line per entry with text: a note speaks as "Note",
// another entry as its speaker's name when it has one, else as "Caller" or "AI"; the note "Call ended"
// reads in the wording's language. `wording` is a view wording ("en", "fa", "faDigits").
QString conversationText(const QList<harlune::LiveLine>& lines, const QString& wording);

// Puts conversationText of the lines, in the wording at `context`, on the clipboard and shows
// "Conversation copied" in the nearest snack bar above `context`.
void copyConversation(QQuickItem* context, const QList<harlune::LiveLine>& lines);

} // namespace brenvik
