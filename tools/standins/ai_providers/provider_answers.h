#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"
#include "tools/standins/ai_providers/providers_state.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace ai_standin {

// Whose wire form an answer takes. OpenAI's is also that of every OpenAI-compatible server.
enum class Shape { openAi, anthropic, gemini, azure };

// GET /v1/models is Anthropic's when the request carries Anthropic's header fields, else OpenAI's.
Shape listShape(const platform::http::Request& request);

// The provider's refusal when the request does not carry `key` where the provider expects it (none when
// `key` is empty), or misses a field the provider requires.
std::optional<platform::http::Response> keyRefusal(Shape shape, const platform::http::Request& request,
                                                   const QString& key);

// An error answer with this status and a body in the provider's form.
platform::http::Response errorAnswer(Shape shape, int status);

// The provider's model list of these names; oddTypes adds elements of every other JSON type, notList
// puts an object where the list belongs.
Json modelList(Shape shape, const QStringList& names, Fault fault);
// The start of a list answer up to its first element, for answers written in pieces.
QByteArray listHead(Shape shape);

// One streamed chat-completions event carrying `piece`, and the events that end the stream.
QByteArray chunkEvent(const QString& piece);
QByteArray lastEvents();
// A whole chat-completions answer with this text.
Json wholeReply(const QString& text);

} // namespace ai_standin
