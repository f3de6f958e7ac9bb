/*
 * Runs a tool-calling conversation against three cloud APIs, with one coroutine each for OpenAI or
 * Azure, Anthropic and Gemini. Each coroutine turns the messages into a history in the provider's
 * own shape, then for at most 12 rounds posts that whole history and reads the answer. Requested
 * tools run one after the other and their results are appended, so the next round sees them. An
 * answer without calls goes to the nudge callback, whose text, if it gives one, is appended as a
 * user message; without one the answer is returned. Running out of rounds returns kGaveUp.
 */
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_core/services/llm/tool_schemas.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QUrl>

namespace harlune {

using platform::http::HeaderList;

namespace {

Json textMessage(const char* role, const QString& content) {
    Json object = Json::object();
    object["role"] = role;
    object["content"] = platform::toStdString(content);
    return object;
}

// Encodes reserved characters too, so a model name stays one path segment: "a/b" becomes "a%2Fb"
// instead of adding a level to the URL.
QString pathPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

[[noreturn]] void malformed(const QString& who) {
    throw CloudError(who + QStringLiteral(" sent an answer without the expected parts."));
}

// The value under key, null when absent or when `object` is not an object.
Json field(const Json& object, const char* key) {
    if (!object.is_object())
        return Json();
    auto it = object.find(key);
    return it == object.end() ? Json() : *it;
}

// Unlike field, this points into `object` instead of copying, and treats a null member as absent.
// The pointer holds only while `object` lives and is not changed.
const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

} // namespace

QCoro::Task<QString> openAiLoop(ProviderLoopContext context, CloudConfig config, ProviderSettings settings) {
    const bool azure = config.provider == CloudProvider::azure;
    QString url;
    HeaderList headers;
    // Azure takes the model from the deployment name in the URL, which is why the body below
    // carries "model" only for the other host. The key header differs as well.
    if (azure) {
        url = azureBase(config) + QStringLiteral("/openai/deployments/") + pathPart(config.model) +
              QStringLiteral("/chat/completions?api-version=2024-10-21");
        headers.append(qMakePair(QByteArray("api-key"), config.apiKey.toUtf8()));
    } else {
        url = settings.hosts.openAi + QStringLiteral("/v1/chat/completions");
        headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + config.apiKey.toUtf8()));
    }
    const QString who = azure ? QStringLiteral("Azure OpenAI") : QStringLiteral("OpenAI");
    const QStringList secrets = {config.apiKey};
    Json history = openAiMessages(context.messages);
    for (int iteration = 0; iteration < 12; ++iteration) {
        Json body = Json::object();
        if (!azure)
            body["model"] = platform::toStdString(config.model);
        body["messages"] = history;
        // The tools are asked for again in every round, so a list that changes between rounds is
        // followed. With no tools the member is left out rather than sent empty.
        if (!context.tools().empty())
            body["tools"] = toolDeclarations(context.tools());
        const Json answer =
            co_await postModelJson(context.http, url, headers, std::move(body), settings.timeouts, secrets);
        // Only the first choice is read. Without a usable one there is neither text nor a call to
        // go on with, so the loop ends with an error instead of an empty answer.
        const Json* choices = memberOf(answer, "choices");
        if (!choices || !choices->is_array() || choices->empty())
            malformed(who);
        const Json* message = memberOf(choices->front(), "message");
        if (!message || !message->is_object())
            malformed(who);
        const Json* calls = memberOf(*message, "tool_calls");
        // An absent, null, empty or non-array "tool_calls" counts as no calls, and the round is
        // then a text answer.
        const bool hasCalls = calls && calls->is_array() && !calls->empty();
        const Json content = field(*message, "content");
        if (!hasCalls) {
            const QString text = content.is_string() ? platform::stringOf(content) : QString();
            std::optional<QString> extra = context.nudge ? context.nudge(text) : std::nullopt;
            if (!extra)
                co_return text;
            // The model's own text goes in before the nudge, so that in the next round the user
            // message follows the answer it is about.
            history.push_back(textMessage("assistant", text));
            history.push_back(textMessage("user", *extra));
            continue;
        }
        // The assistant message with its calls must come before the tool messages, because each
        // "tool_call_id" refers back to a call in it. The content goes back as it came, and that
        // may be null when the model only called tools.
        Json assistant = Json::object();
        assistant["role"] = "assistant";
        assistant["content"] = content;
        assistant["tool_calls"] = *calls;
        history.push_back(std::move(assistant));
        const Json callList = *calls;
        for (const Json& call : callList) {
            const Json function = field(call, "function");
            const QString name = platform::fields::textForm(field(function, "name"));
            Json args = argsOf(field(function, "arguments"));
            const ToolOutcome outcome = co_await context.exec(name, std::move(args));
            Json result = Json::object();
            result["role"] = "tool";
            result["tool_call_id"] = field(call, "id");
            // Only the text reaches the model here; the error flag of the outcome is not sent, so
            // a failure has to be clear from the text itself.
            result["content"] = platform::toStdString(outcome.text);
            history.push_back(std::move(result));
        }
    }
    // Reached when the twelfth round still ended in tool calls or a nudge. What that round
    // appended is not sent any more.
    co_return kGaveUp;
}

namespace {

// Without images the content is a plain string. With images it becomes a list of blocks, pictures
// first and the text last: two images and a question give three blocks. Each image string goes in
// unchanged as base64 data, so it must hold bare base64 without a prefix.
Json anthropicMessage(const ChatMessage& message) {
    Json object = Json::object();
    object["role"] = platform::toStdString(message.role());
    if (message.images().isEmpty()) {
        object["content"] = platform::toStdString(message.content());
        return object;
    }
    Json blocks = Json::array();
    for (const QString& image : message.images()) {
        Json source = Json::object();
        source["type"] = "base64";
        source["media_type"] = platform::toStdString(pictureType(image));
        source["data"] = platform::toStdString(image);
        blocks.push_back(Json{{"type", "image"}, {"source", std::move(source)}});
    }
    blocks.push_back(Json{{"type", "text"}, {"text", platform::toStdString(message.content())}});
    object["content"] = std::move(blocks);
    return object;
}

// Joins the string "text" members without a separator and trims only the ends, so "Hello " and
// "world" give "Hello world". With onlyTextType, blocks whose typeKey member is not "text" are
// skipped; without it typeKey is not looked at, which suits Gemini parts, as they carry no type.
QString joinedText(const Json& blocks, const char* typeKey, bool onlyTextType) {
    QString text;
    for (const Json& block : blocks) {
        if (!block.is_object())
            continue;
        if (onlyTextType && field(block, typeKey) != Json("text"))
            continue;
        const Json value = field(block, "text");
        if (value.is_string())
            text += platform::stringOf(value);
    }
    return platform::ecma::trim(text);
}

} // namespace

QCoro::Task<QString> anthropicLoop(ProviderLoopContext context, CloudConfig config,
                                   ProviderSettings settings) {
    const QString url = settings.hosts.anthropic + QStringLiteral("/v1/messages");
    HeaderList headers;
    headers.append(qMakePair(QByteArray("x-api-key"), config.apiKey.toUtf8()));
    headers.append(qMakePair(QByteArray("anthropic-version"), QByteArray("2023-06-01")));
    const QStringList secrets = {config.apiKey};
    const QString system = systemText(context.messages);
    Json history = Json::array();
    for (const ChatMessage& message : context.messages) {
        // The Messages API has no system role inside "messages"; that text travels in the separate
        // "system" member of the body.
        if (message.role() != u"system")
            history.push_back(anthropicMessage(message));
    }
    for (int iteration = 0; iteration < 12; ++iteration) {
        Json body = Json::object();
        body["model"] = platform::toStdString(config.model);
        // The Messages API requires this member. It bounds the length of one answer, not of the
        // whole conversation.
        body["max_tokens"] = 8192;
        if (isNewerClaude(config.model))
            body["output_config"] = Json{{"effort", "low"}};
        if (!system.isEmpty())
            body["system"] = platform::toStdString(system);
        body["messages"] = history;
        if (!context.tools().empty()) {
            Json tools = Json::array();
            for (const ToolBindingPtr& binding : context.tools()) {
                Json tool = Json::object();
                tool["name"] = platform::toStdString(binding->fnName);
                tool["description"] = platform::toStdString(describeTool(*binding));
                tool["input_schema"] = compactSchema(binding->tool.inputSchema());
                tools.push_back(std::move(tool));
            }
            body["tools"] = std::move(tools);
        }
        const Json answer =
            co_await postModelJson(context.http, url, headers, std::move(body), settings.timeouts, secrets);
        const Json* content = memberOf(answer, "content");
        if (!content || !content->is_array())
            malformed(QStringLiteral("Anthropic"));
        Json uses = Json::array();
        for (const Json& block : *content) {
            if (block.is_object() && field(block, "type") == Json("tool_use"))
                uses.push_back(block);
        }
        // Tools run only when the stop reason says so and at least one tool_use block is there. A
        // block under another reason, such as "max_tokens", is not run, and the round counts as a
        // text answer.
        if (field(answer, "stop_reason") != Json("tool_use") || uses.empty()) {
            const QString text = joinedText(*content, "type", true);
            std::optional<QString> extra = context.nudge ? context.nudge(text) : std::nullopt;
            if (!extra)
                co_return text;
            history.push_back(Json{{"role", "assistant"}, {"content", *content}});
            history.push_back(textMessage("user", *extra));
            continue;
        }
        // The full content is stored, text blocks included, because every tool_result must refer
        // to a tool_use id in the assistant message just before it.
        history.push_back(Json{{"role", "assistant"}, {"content", *content}});
        // All results of a round are gathered into one user message, as the API expects them
        // together: three calls give one message with three tool_result blocks.
        Json results = Json::array();
        for (const Json& use : uses) {
            const QString name = platform::fields::textForm(field(use, "name"));
            Json args = argsOf(field(use, "input"));
            const ToolOutcome outcome = co_await context.exec(name, std::move(args));
            Json result = Json::object();
            result["type"] = "tool_result";
            result["tool_use_id"] = field(use, "id");
            result["content"] = platform::toStdString(outcome.text);
            if (outcome.isError)
                result["is_error"] = true;
            results.push_back(std::move(result));
        }
        history.push_back(Json{{"role", "user"}, {"content", std::move(results)}});
    }
    co_return kGaveUp;
}

QCoro::Task<QString> geminiLoop(ProviderLoopContext context, CloudConfig config, ProviderSettings settings) {
    const QString url = settings.hosts.gemini + QStringLiteral("/v1beta/models/") + pathPart(config.model) +
                        QStringLiteral(":generateContent");
    HeaderList headers;
    headers.append(qMakePair(QByteArray("x-goog-api-key"), config.apiKey.toUtf8()));
    const QStringList secrets = {config.apiKey};
    const QString system = systemText(context.messages);
    Json contents = Json::array();
    for (const ChatMessage& message : context.messages) {
        if (message.role() == u"system")
            continue;
        Json parts = Json::array();
        parts.push_back(Json{{"text", platform::toStdString(message.content())}});
        // Gemini knows the roles "user" and "model" only, so "assistant" is renamed and any other
        // role left here is sent as "user".
        contents.push_back(
            Json{{"role", message.role() == u"assistant" ? "model" : "user"}, {"parts", std::move(parts)}});
    }
    for (int iteration = 0; iteration < 12; ++iteration) {
        Json body = Json::object();
        if (!system.isEmpty())
            body["systemInstruction"] =
                Json{{"parts", Json::array({Json{{"text", platform::toStdString(system)}}})}};
        body["contents"] = contents;
        if (!context.tools().empty()) {
            Json declarations = Json::array();
            for (const ToolBindingPtr& binding : context.tools()) {
                Json declaration = Json::object();
                declaration["name"] = platform::toStdString(binding->fnName);
                declaration["description"] = platform::toStdString(describeTool(*binding));
                declaration["parameters"] = geminiSchema(compactSchema(binding->tool.inputSchema()));
                declarations.push_back(std::move(declaration));
            }
            body["tools"] = Json::array({Json{{"functionDeclarations", std::move(declarations)}}});
        }
        const Json answer =
            co_await postModelJson(context.http, url, headers, std::move(body), settings.timeouts, secrets);
        const Json* candidates = memberOf(answer, "candidates");
        // Unlike the other two loops, a missing candidate or content is no error here. Gemini
        // sends no candidates when it blocks a prompt, for example; the parts then stay empty and
        // the round ends as an empty text answer that the nudge may still act on.
        const Json* candidate =
            candidates && candidates->is_array() && !candidates->empty() ? &candidates->front() : nullptr;
        const Json* content = candidate ? memberOf(*candidate, "content") : nullptr;
        if (content && !content->is_object())
            content = nullptr;
        Json parts = Json::array();
        if (content) {
            const Json* given = memberOf(*content, "parts");
            if (given && given->is_array())
                parts = *given;
        }
        Json calls = Json::array();
        for (const Json& part : parts) {
            // A const lookup with [] needs the key to exist, and memberOf has confirmed that
            // before the call is copied.
            if (memberOf(part, "functionCall"))
                calls.push_back(part["functionCall"]);
        }
        if (calls.empty()) {
            const QString text = joinedText(parts, "type", false);
            std::optional<QString> extra = context.nudge ? context.nudge(text) : std::nullopt;
            if (!extra)
                co_return text;
            // The content may be missing here, in which case the history gets only the nudge.
            if (content)
                contents.push_back(*content);
            Json userParts = Json::array();
            userParts.push_back(Json{{"text", platform::toStdString(*extra)}});
            contents.push_back(Json{{"role", "user"}, {"parts", std::move(userParts)}});
            continue;
        }
        // `content` cannot be null at this point: calls come from `parts`, which are filled only
        // from it. It is stored as received, so parts that this loop does not read also return to
        // the model.
        contents.push_back(*content);
        Json responses = Json::array();
        for (const Json& call : calls) {
            const QString name = platform::fields::textForm(field(call, "name"));
            Json args = argsOf(field(call, "args"));
            const ToolOutcome outcome = co_await context.exec(name, std::move(args));
            Json response = Json::object();
            // Results are tied to their calls by function name and by order, as no id is sent. Two
            // calls of one function therefore rely on the responses keeping the order of the
            // calls.
            response["name"] = platform::toStdString(name);
            response["response"] = Json{{"result", platform::toStdString(outcome.text)}};
            responses.push_back(Json{{"functionResponse", std::move(response)}});
        }
        contents.push_back(Json{{"role", "user"}, {"parts", std::move(responses)}});
    }
    co_return kGaveUp;
}

} // namespace harlune
