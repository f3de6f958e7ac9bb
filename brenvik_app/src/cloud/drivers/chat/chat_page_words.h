#pragma once

#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace brenvik::chat_page_words {

// The chat page's texts by name in the wording ("en", "fa", "faDigits"): "title bar" words ("call", "video",
// "menu"), "earlier", "empty", "loading", "edit", "about", "aboutHeading", "aboutNone", "hint", "send",
// "repliesTitle", "repliesHint", "cancel", "save", "microphone", "sent", "read".
QString word(const QString& name, const QString& wording);
QVariantMap words(const QString& wording);

// The quick replies offered while none are saved.
QStringList defaultReplies(const QString& wording);
// What the replies editor's Save keeps of its text: each line trimmed, blank lines dropped, in order.
QStringList repliesFromText(const QString& text);

// "Voice message · " and the length as minutes:seconds, from milliseconds rounded to whole seconds.
QString voiceLine(qint64 voiceMs, const QString& wording);
// "1:02" for 61,500 ms.
QString voiceLength(qint64 voiceMs);
// The label, " · Order " and the order's number.
QString orderCard(const OrderRef& order, const QString& wording);
// The time of a message: "HH:mm" on the same day as `now`, else "d/M HH:mm"; in Persian the Solar Hijri
// "HH:mm" or "d MMM، HH:mm".
QString messageTime(const QDateTime& at, const QDateTime& now, const QString& wording);
// The time, then for one's own message "Read" or "Sent" after the list separator.
QString statusLine(const ChatMessage& message, bool mine, const QDateTime& now, const QString& wording);
// The title bar's menu entry: "Phone " and the number (in Persian inside left-to-right isolates).
QString phoneEntry(const QString& number, const QString& wording);

// True when more than 40 % of the words that carry a strong letter begin (at their first strong letter)
// with a right-to-left one.
bool textIsRightToLeft(const QString& text);

} // namespace brenvik::chat_page_words
