#pragma once

#include "harlune_core/services/llm/usage_tag.h"
#include "harlune_engine/caller/caller_words.h"
#include "platform/json/json.h"

#include <QString>

namespace harlune {

// One chat-completions request of the voice agent, as a turn reads it. The model text carries the mode,
// the language hint and the room, joined with ":".
struct ChatRequest {
    // "caller", "owner" or "outbound#" and a call task's id.
    QString mode = QStringLiteral("caller");
    QString languageHint = QStringLiteral("en");
    // The media room; empty when none.
    QString room;
    // The user and assistant messages, oldest first, card numbers removed from the caller's.
    Conversation conversation;
    bool stream = false;
    // The model use of this request ("call"), with its room; passed to the model requests of the turn.
    UsageTag usage{QStringLiteral("call"), QString()};

    static inline const QString cardNote = QStringLiteral(
        "The caller started giving a card number. It was removed and you never see one: never ask for or "
        "accept card numbers, expiry dates or security codes. Payments are only made on the secure payment "
        "link.");

    // Reads a request body (a JSON object); keys of the wrong type count as missing.
    static ChatRequest read(const Json& body);
    // The text of a message's content: a text as it is, a list of parts gives the "text" of each object
    // part joined with nothing, anything else "".
    static QString textOf(const Json& content);
    // The answer to a request without streaming: one completion with the reply made speakable.
    static Json completion(const QString& id, const QString& mode, const QString& reply);
};

} // namespace harlune
