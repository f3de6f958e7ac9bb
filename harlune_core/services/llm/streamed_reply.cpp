/*
 * Builds one chat-completions answer from its streamed lines. add() takes the lines in arrival
 * order: it skips what carries no data, throws on errors and wrongly typed fields, and files the
 * rest as finish reason, tool-call fragments by index, and visible content. Fragments of one call
 * may be spread over many lines, so toolCalls() gives complete calls only once the stream has
 * ended.
 */
#include "harlune_core/services/llm/streamed_reply.h"

#include "harlune_core/services/llm/cloud_error.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <cmath>

namespace harlune {

namespace {

// Being noreturn, it lets the code after each type check use the field as that type without an
// else branch.
[[noreturn]] void badField(const char* what) {
    throw platform::UserError(
        QStringLiteral("The model server sent an answer line whose \"%1\" has the wrong type.")
            .arg(QLatin1String(what)));
}

// Treats an explicit null like a missing key, since servers send fields such as "finish_reason":
// null on lines where they have no value. The pointer refers into the object and is valid only as
// long as that object lives.
const Json* memberOf(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Keeps "never sent" apart from "sent empty": an empty first fragment sets the target to "", and
// later ones extend it.
void appendTo(std::optional<QString>& target, const QString& text) {
    if (target)
        *target += text;
    else
        target = text;
}

} // namespace

std::optional<QString> StreamedReply::add(QStringView line) {
    if (!line.startsWith(u"data:"))
        return std::nullopt;
    // Dropping five characters removes "data:"; the trim then makes the space after the colon
    // optional.
    const QString payload = platform::ecma::trim(line.mid(5).toString());
    // The end marker [DONE] is not valid JSON, so it must be caught before parsing or every normal
    // ending would throw.
    if (payload.isEmpty() || payload == u"[DONE]")
        return std::nullopt;
    std::optional<Json> parsed = platform::parseJson(payload);
    if (!parsed)
        throw platform::UserError(QStringLiteral("The model server sent an answer line that is not JSON."));
    const Json& object = *parsed;
    if (!object.is_object())
        return std::nullopt;
    if (const Json* error = memberOf(object, "error")) {
        // Uses the error's own message when there is one, otherwise the whole error value, which
        // covers servers that send the error as a plain string.
        const Json* message = error->is_object() ? memberOf(*error, "message") : nullptr;
        throw CloudError(QStringLiteral("Model error: ") +
                         platform::fields::textForm(message ? *message : *error));
    }
    const Json* choices = memberOf(object, "choices");
    if (!choices)
        return std::nullopt;
    if (!choices->is_array())
        badField("choices");
    // Some servers send a line with an empty choices list, for example one that carries only token
    // usage.
    if (choices->empty())
        return std::nullopt;
    const Json& choice = choices->front();
    if (!choice.is_object())
        badField("choices");
    // Read before the delta, so a closing line with a finish reason and no delta still counts.
    if (const Json* finish = memberOf(choice, "finish_reason")) {
        if (!finish->is_string())
            badField("finish_reason");
        _finishReason = platform::stringOf(*finish);
    }
    // Falls back to "message", the unstreamed shape, when a server puts the whole answer in one
    // line.
    const Json* delta = memberOf(choice, "delta");
    const char* deltaName = "delta";
    if (!delta) {
        delta = memberOf(choice, "message");
        deltaName = "message";
    }
    if (!delta)
        return std::nullopt;
    if (!delta->is_object())
        badField(deltaName);
    if (const Json* toolCalls = memberOf(*delta, "tool_calls")) {
        if (!toolCalls->is_array())
            badField("tool_calls");
        for (const Json& entry : *toolCalls) {
            if (!entry.is_object())
                badField("tool_calls");
            // An entry without an index opens a new call: with calls 0 and 1 stored, it becomes 2.
            qint64 index = qint64(_calls.size());
            if (const Json* given = memberOf(entry, "index")) {
                if (!given->is_number())
                    badField("index");
                index = platform::fields::truncatedInteger(*given);
            }
            // Creates the call on its first fragment. Later fragments replace the id but extend
            // the name and arguments: {"a" followed by :1} ends as {"a":1}.
            PartialCall& call = _calls[index];
            if (const Json* id = memberOf(entry, "id"))
                call.id = platform::fields::textForm(*id);
            if (const Json* function = memberOf(entry, "function")) {
                if (!function->is_object())
                    badField("function");
                if (const Json* name = memberOf(*function, "name"))
                    appendTo(call.name, platform::fields::textForm(*name));
                // Arguments sent as a JSON value instead of a string are written out as JSON text,
                // so the stored form is text either way.
                if (const Json* arguments = memberOf(*function, "arguments"))
                    appendTo(call.arguments, arguments->is_string() ? platform::stringOf(*arguments)
                                                                    : platform::dumpJsonQ(*arguments));
            }
        }
    }
    const Json* content = memberOf(*delta, "content");
    if (content && content->is_string()) {
        QString piece = platform::stringOf(*content);
        // Returns none for an empty piece, so a caller never gets an empty string as new text.
        if (!piece.isEmpty()) {
            _text.append(piece);
            return piece;
        }
    }
    return std::nullopt;
}

// The map is sorted by index, which gives the order of the list. Arguments stay unparsed text, so
// a call cut off mid-stream comes out with incomplete JSON.
Json StreamedReply::toolCalls() const {
    Json list = Json::array();
    for (const auto& [index, call] : _calls) {
        Json function = Json::object();
        function["name"] = platform::toStdString(call.name.value_or(QString()));
        function["arguments"] = platform::toStdString(call.arguments.value_or(QString()));
        Json object = Json::object();
        // The made-up id comes from the index, as "call_2" for index 2, so repeated calls of this
        // method give the same id.
        object["id"] = platform::toStdString(call.id.value_or(QStringLiteral("call_%1").arg(index)));
        object["type"] = "function";
        object["function"] = std::move(function);
        list.push_back(std::move(object));
    }
    return list;
}

} // namespace harlune
