/*
 * Builds the bodies that the routes send: errors, model lists and chat answers, each in the wire
 * form picked by a Shape. The functions keep no state; the key, names and fault come in as
 * arguments, so equal arguments give equal answers. A request is first given a Shape, then checked
 * by keyRefusal, and only then answered with a list, a chat reply or an error. Errors meet in
 * errorWith, so a refused key and a scripted status have the same layout for a given provider.
 * Streamed chat is put together by the caller from chunkEvent pieces followed by lastEvents.
 */
#include "tools/standins/ai_providers/provider_answers.h"

namespace ai_standin {

using platform::http::Request;
using platform::http::Response;

namespace {

struct Reason {
    int status;
    const char* type;
    const char* message;
};

// What each status means, worded as the providers word it.
Reason reasonOf(int status) {
    static const Reason reasons[] = {
        {400, "invalid_request_error", "The request could not be read."},
        {401, "authentication_error", "Incorrect API key provided."},
        {403, "permission_error", "Your key is not allowed to use this resource."},
        {404, "not_found_error", "The model or deployment does not exist."},
        {429, "rate_limit_error", "Rate limit reached. Try again later."},
        {500, "api_error", "The server had an error while processing your request."},
    };
    for (const Reason& reason : reasons) {
        if (reason.status == status)
            return reason;
    }
    // A status outside the table, such as 503, keeps its number and gets a general type and
    // message.
    return {status, "api_error", "The server could not answer."};
}

const char* googleStatus(int status) {
    switch (status) {
    case 400:
        return "INVALID_ARGUMENT";
    case 401:
        return "UNAUTHENTICATED";
    case 403:
        return "PERMISSION_DENIED";
    case 404:
        return "NOT_FOUND";
    case 429:
        return "RESOURCE_EXHAUSTED";
    default:
        return "INTERNAL";
    }
}

// The message comes from the caller because a key refusal has its own wording, while the error
// type still follows from the status through reasonOf.
Response errorWith(Shape shape, int status, const char* message) {
    const Reason reason = reasonOf(status);
    Json error = Json::object();
    Json body = Json::object();
    switch (shape) {
    case Shape::openAi:
        error["message"] = message;
        error["type"] = reason.type;
        // Both branches are spelled as Json because a string and a null pointer would otherwise
        // give a plain char pointer, and a null one is not JSON null.
        error["code"] = status == 401 ? Json("invalid_api_key") : Json(nullptr);
        body["error"] = std::move(error);
        break;
    case Shape::anthropic:
        error["type"] = reason.type;
        error["message"] = message;
        // Anthropic marks the outer object as an error too, beside the type inside "error".
        body["type"] = "error";
        body["error"] = std::move(error);
        break;
    case Shape::gemini:
        error["code"] = status;
        error["message"] = message;
        error["status"] = googleStatus(status);
        body["error"] = std::move(error);
        break;
    case Shape::azure:
        // Azure's code is a string, so 404 is sent as "404", where the Gemini form above sends the
        // number.
        error["code"] = std::to_string(status);
        error["message"] = message;
        body["error"] = std::move(error);
        break;
    }
    return Response::json(body, status);
}

Json modelElement(Shape shape, const QString& name) {
    Json model = Json::object();
    switch (shape) {
    case Shape::openAi:
    case Shape::azure:
        model["id"] = platform::toStdString(name);
        model["object"] = "model";
        // A fixed time keeps repeated lists identical.
        model["created"] = 1'700'000'000;
        model["owned_by"] = "standin";
        break;
    case Shape::anthropic:
        model["type"] = "model";
        model["id"] = platform::toStdString(name);
        model["display_name"] = platform::toStdString(name);
        model["created_at"] = "2025-01-01T00:00:00Z";
        break;
    case Shape::gemini: {
        // Gemini's name carries a prefix that the display name lacks: "gemini-pro" is listed as
        // "models/gemini-pro".
        model["name"] = platform::toStdString(QStringLiteral("models/") + name);
        model["displayName"] = platform::toStdString(name);
        Json methods = Json::array();
        // The name alone decides what the model can do. The match is case-sensitive and works
        // anywhere in the name, so "text-embedding" offers embedContent and no chat.
        if (name.contains(u"embed")) {
            methods.push_back("embedContent");
        } else {
            methods.push_back("generateContent");
            methods.push_back("countTokens");
        }
        model["supportedGenerationMethods"] = std::move(methods);
        break;
    }
    }
    return model;
}

// Elements no list should hold, beside ones whose name member has the wrong type.
Json oddElements(Shape shape) {
    // The wrong types must sit in the member that names a model in this form, or they would test
    // nothing about reading names.
    const char* member = shape == Shape::gemini ? "name" : "id";
    Json odd = Json::array();
    odd.push_back(42);
    odd.push_back(nullptr);
    odd.push_back(true);
    odd.push_back("a-bare-string");
    odd.push_back(Json::array({1, 2}));
    odd.push_back(Json::object());
    odd.push_back(Json{{member, 7}});
    odd.push_back(Json{{member, nullptr}});
    odd.push_back(Json{{member, Json{{"nested", true}}}});
    // Here the name is well formed and the methods are a string where an array belongs, so the
    // error lies one member further on.
    if (shape == Shape::gemini)
        odd.push_back(Json{{"name", "models/gemini-odd"}, {"supportedGenerationMethods", "generateContent"}});
    return odd;
}

const char* listMember(Shape shape) {
    return shape == Shape::gemini ? "models" : "data";
}

} // namespace

// Either header field is enough. A request with x-api-key but no anthropic-version therefore
// counts as Anthropic's and is then refused by keyRefusal for the missing version.
Shape listShape(const Request& request) {
    return request.hasHeader("x-api-key") || request.hasHeader("anthropic-version") ? Shape::anthropic
                                                                                    : Shape::openAi;
}

std::optional<Response> keyRefusal(Shape shape, const Request& request, const QString& key) {
    // Checked before the empty-key shortcut, so the version field is required even when no key is
    // expected.
    if (shape == Shape::anthropic && !request.hasHeader("anthropic-version"))
        return errorWith(shape, 400, "anthropic-version: header is required");
    // An empty expected key turns key checking off.
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray expected = key.toUtf8();
    switch (shape) {
    case Shape::openAi:
        // The whole field must match exactly: with key "k1" only "Bearer k1" passes.
        if (request.header("authorization") == "Bearer " + expected)
            return std::nullopt;
        return errorWith(shape, 401, "Incorrect API key provided.");
    case Shape::anthropic:
        if (request.header("x-api-key") == expected)
            return std::nullopt;
        return errorWith(shape, 401, "invalid x-api-key");
    case Shape::gemini:
        // Either place is enough. The header field is compared as UTF-8 bytes, the query value as
        // text.
        if (request.header("x-goog-api-key") == expected || request.queryValue(QStringLiteral("key")) == key)
            return std::nullopt;
        // Google answers a wrong key with 400, not 401.
        return errorWith(shape, 400, "API key not valid. Please pass a valid API key.");
    case Shape::azure:
        if (request.header("api-key") == expected)
            return std::nullopt;
        return errorWith(shape, 401,
                         "Access denied due to invalid subscription key or wrong API endpoint. Make sure to "
                         "provide a valid key for an active subscription and use a correct regional API "
                         "endpoint for your resource.");
    }
    // Each case above returns, so this is reached only by a value outside the enumeration.
    return std::nullopt;
}

Response errorAnswer(Shape shape, int status) {
    return errorWith(shape, status, reasonOf(status).message);
}

Json modelList(Shape shape, const QStringList& names, Fault fault) {
    Json list = Json::array();
    for (const QString& name : names)
        list.push_back(modelElement(shape, name));
    // The odd elements follow the good ones, so the real names are still in the list.
    if (fault == Fault::oddTypes) {
        for (const Json& odd : oddElements(shape))
            list.push_back(odd);
    }
    Json body = Json::object();
    if (shape == Shape::openAi || shape == Shape::azure)
        body["object"] = "list";
    // For notList the first element stands where the array belongs: names a and b give "data":
    // {"id": "a", ...}. Without names it is an empty object, since front() must not be called on
    // an empty array.
    body[listMember(shape)] = fault == Fault::notList ? (list.empty() ? Json::object() : list.front()) : list;
    if (shape == Shape::anthropic) {
        body["has_more"] = false;
        // Taken from the names and not from the list, so odd elements never show up as ids.
        // Without names both ids are null.
        body["first_id"] = names.isEmpty() ? Json(nullptr) : Json(platform::toStdString(names.first()));
        body["last_id"] = names.isEmpty() ? Json(nullptr) : Json(platform::toStdString(names.last()));
    }
    return body;
}

QByteArray listHead(Shape shape) {
    // Gives {"data":[ or {"models":[ and leaves the brackets open; the caller writes the elements
    // and the closing part.
    return QByteArray("{\"") + listMember(shape) + "\":[";
}

QByteArray chunkEvent(const QString& piece) {
    Json delta = Json::object();
    delta["content"] = platform::toStdString(piece);
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = std::move(delta);
    // Stays null in each piece; the first event of lastEvents carries "stop".
    choice["finish_reason"] = nullptr;
    Json chunk = Json::object();
    chunk["id"] = "chatcmpl-standin";
    chunk["object"] = "chat.completion.chunk";
    // Json::array is spelled out because braces around a single Json value may copy that value
    // instead of wrapping it in an array.
    chunk["choices"] = Json::array({std::move(choice)});
    // The blank line ends a server-sent event; without it a client would join this piece with the
    // next.
    return "data: " + QByteArray::fromStdString(platform::dumpJson(chunk)) + "\n\n";
}

QByteArray lastEvents() {
    // Two events: a chunk with an empty delta and the finish reason, then the [DONE] mark, which
    // is not JSON and must come last.
    return R"(data: {"id":"chatcmpl-standin","object":"chat.completion.chunk","choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"
           "\n\ndata: [DONE]\n\n";
}

Json wholeReply(const QString& text) {
    Json message = Json::object();
    message["role"] = "assistant";
    message["content"] = platform::toStdString(text);
    Json choice = Json::object();
    choice["index"] = 0;
    // A whole answer has the text under "message", where a streamed piece has it under "delta".
    choice["message"] = std::move(message);
    choice["finish_reason"] = "stop";
    Json answer = Json::object();
    answer["id"] = "chatcmpl-standin";
    answer["object"] = "chat.completion";
    answer["choices"] = Json::array({std::move(choice)});
    return answer;
}

} // namespace ai_standin
