/*
 * Turns a chat-completions body into a ChatRequest and builds the reply body for a request without
 * streaming. read() splits the model text into mode, language hint and room, then copies the user
 * and assistant messages through textOf(). A card number is taken out of a user message before
 * that message enters the conversation, so whatever reads the conversation later sees the scrubbed
 * text.
 */
#include "harlune_engine/engine/chat_request.h"

#include "harlune_engine/caller/speakable.h"
#include "harlune_model/llm/card_guard.h"

namespace harlune {

using platform::stringOf;
using platform::toStdString;

QString ChatRequest::textOf(const Json& content) {
    if (content.is_string())
        return stringOf(content);
    if (!content.is_array())
        return QString();
    QString text;
    for (const Json& part : content) {
        if (part.is_object())
            text += stringOf(part.value("text", Json()));
    }
    return text;
}

ChatRequest ChatRequest::read(const Json& body) {
    ChatRequest request;
    const Json model = body.value("model", Json());
    // "outbound#12:de:room7" gives mode "outbound#12", hint "de" and room "room7". An unknown
    // first part leaves the mode at "caller", while the other parts still count.
    const QStringList parts = (model.is_string() ? stringOf(model) : QStringLiteral("caller")).split(u':');
    const QString first = parts.first();
    if (first == u"owner" || first.startsWith(QLatin1String("outbound#")))
        request.mode = first;
    if (parts.size() >= 2)
        request.languageHint = parts[1];
    // A room whose own name holds ":" is cut at its first colon.
    if (parts.size() >= 3)
        request.room = parts[2];
    request.usage.room = request.room;

    const Json messages = body.value("messages", Json());
    if (messages.is_array()) {
        for (const Json& message : messages) {
            const QString role = message.is_object() ? stringOf(message.value("role", Json())) : QString();
            // Messages with another role, or none, are dropped here.
            if (role != u"user" && role != u"assistant")
                continue;
            QString content = textOf(message.value("content", Json()));
            // The note follows the scrubbed text inside the same message, so the model learns why
            // digits are missing.
            if (role == u"user" && CardGuard::hasCard(content))
                content = CardGuard::scrub(content) + QStringLiteral(" (") + cardNote + u')';
            request.conversation.emplace_back(role, content);
        }
    }
    request.stream = body.value("stream", Json()) == Json(true);
    return request;
}

Json ChatRequest::completion(const QString& id, const QString& mode, const QString& reply) {
    return Json{
        {"id", toStdString(id)},
        {"object", "chat.completion"},
        {"model", toStdString(mode)},
        {"choices",
         Json::array(
             {Json{{"index", 0},
                   {"message", {{"role", "assistant"}, {"content", toStdString(speakable(reply).trimmed())}}},
                   {"finish_reason", "stop"}}})}};
}

} // namespace harlune
