/*
 * Runs a conversation against Ollama's /api/chat until the model answers without calling a tool.
 * Each round sends the whole growing history, gathers the streamed lines into one OllamaAnswer,
 * then either returns the text or runs the requested tools and appends their results for the next
 * round. The history lives in ollamaLoop alone; the helpers keep nothing between rounds. Failures
 * come back as message text, which the loop inspects to choose between a retry and an error. After
 * twelve rounds, a last request without tools asks for a closing answer.
 */
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/model_stream.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_core/services/llm/think_filter.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_core/services/llm/tool_schemas.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {

namespace {

constexpr qsizetype kMaxDetail = 300;

Json textMessage(const char* role, const QString& content) {
    Json object = Json::object();
    object["role"] = role;
    object["content"] = platform::toStdString(content);
    return object;
}

struct OllamaAnswer {
    QString text;
    Json calls = Json::array();
};

[[noreturn]] void badLine(const char* what) {
    throw platform::UserError(QStringLiteral("Ollama sent an answer line whose \"%1\" has the wrong type.")
                                  .arg(QLatin1String(what)));
}

// Uses the "error" member as the detail when the body is a JSON object holding one, otherwise the
// body as it came. ollamaLoop searches this message for a cut-off call and for "context", so
// Ollama's wording must survive here, and only its first 300 characters can match.
CloudError ollamaFailure(int status, const QString& body) {
    QString detail = body;
    if (std::optional<Json> parsed = platform::parseJson(body); parsed && parsed->is_object()) {
        auto error = parsed->find("error");
        if (error != parsed->end() && !error->is_null())
            detail = platform::fields::textForm(*error);
    }
    if (detail.size() > kMaxDetail)
        detail = detail.left(kMaxDetail);
    return CloudError(QStringLiteral("Model error %1: %2").arg(QString::number(status), detail));
}

QCoro::Task<OllamaAnswer> ollamaChat(platform::http::HttpClient* http, LocalTarget target, Json body,
                                     std::function<void(const QString&)> onText, ModelTimeouts timeouts) {
    ModelStreamRequest what;
    what.request.method = "POST";
    QString base = target.baseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    what.request.url = QUrl(base + QStringLiteral("/api/chat"));
    what.request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    what.request.body = QByteArray::fromStdString(platform::dumpJson(body));
    what.failure = ollamaFailure;
    // Shared with the line callback, which is moved into streamModelLines, and still read here
    // once the stream has ended.
    auto answer = std::make_shared<OllamaAnswer>();
    auto text = std::make_shared<ThinkFilter>(ThinkFilter::Unfinished::keep);
    std::function<void(const QString&)> onLine = [answer, text, onText](const QString& line) {
        if (platform::ecma::trim(line).isEmpty())
            return;
        std::optional<Json> parsed = platform::parseJson(line);
        if (!parsed || !parsed->is_object())
            throw platform::UserError(
                QStringLiteral("Ollama sent an answer line that is not a JSON object."));
        const Json& object = *parsed;
        auto error = object.find("error");
        // An error can also arrive as a line inside an answer that began well. It takes the same
        // CloudError route as a failed status, so the loop can retry it.
        if (error != object.end() && !error->is_null())
            throw CloudError(QStringLiteral("Model error: ") + platform::fields::textForm(*error));
        auto message = object.find("message");
        if (message == object.end() || message->is_null())
            return;
        if (!message->is_object())
            badLine("message");
        auto calls = message->find("tool_calls");
        if (calls != message->end() && !calls->is_null()) {
            if (!calls->is_array())
                badLine("tool_calls");
            for (const Json& call : *calls)
                answer->calls.push_back(call);
        }
        auto content = message->find("content");
        if (content == message->end() || content->is_null())
            return;
        if (!content->is_string())
            badLine("content");
        const QString piece = platform::stringOf(*content);
        if (piece.isEmpty())
            return;
        text->append(piece);
        // onText gets the whole filtered text so far, not the new piece. The calls of this line
        // were stored above, so text arriving with or after a call is kept in the answer but not
        // shown.
        if (answer->calls.empty() && onText)
            onText(text->text());
    };
    co_await streamModelLines(http, std::move(what), timeouts, std::move(onLine));
    answer->text = text->raw();
    co_return std::move(*answer);
}

Json ollamaBody(const LocalTarget& target, const Json& history, const Json& tools, int numCtx,
                int maxTokens) {
    Json body = Json::object();
    body["model"] = platform::toStdString(target.model);
    body["messages"] = history;
    // The closing request passes an empty array, so the key is left out and no tools are offered.
    if (!tools.empty())
        body["tools"] = tools;
    body["stream"] = true;
    // A negative keep_alive makes Ollama keep the model loaded with no time limit.
    body["keep_alive"] = -1;
    if (target.noThink)
        body["think"] = false;
    Json options = Json::object();
    options["num_ctx"] = numCtx;
    options["temperature"] = 0.4;
    options["num_predict"] = maxTokens;
    body["options"] = std::move(options);
    return body;
}

} // namespace

QCoro::Task<QString> ollamaLoop(ProviderLoopContext context, LocalTarget target, ProviderSettings settings) {
    static const QRegularExpression invalidCall(
        QStringLiteral("invalid tool call arguments for \"([^\"]*)\""));
    // Floor for num_ctx: a context size of 8192 gives 8192, one of 32768 gives 16384. Ollama
    // reloads a model when num_ctx changes, so short prompts share this one value and only a
    // longer one raises it.
    const int baseCtx = std::min(target.contextSize, 16384);
    Json history = Json::array();
    for (const ChatMessage& message : context.messages) {
        Json object = textMessage("", message.content());
        object["role"] = platform::toStdString(message.role());
        if (!message.images().isEmpty()) {
            Json images = Json::array();
            for (const QString& image : message.images())
                images.push_back(platform::toStdString(image));
            object["images"] = std::move(images);
        }
        history.push_back(std::move(object));
    }
    // Counts over the whole loop and is never reset, so at most two cut-off calls are retried.
    // Each retry also uses up one of the twelve rounds.
    int cutOffs = 0;
    for (int iteration = 0; iteration < 12; ++iteration) {
        // Asked for again each round, so a changed set of tools is picked up. Its size counts
        // towards num_ctx together with the history.
        const Json tools = toolDeclarations(context.tools());
        const Json prompt = Json::array({history, tools});
        const int wanted = ToolLoop::numCtx(platform::dumpJsonQ(prompt).size(), target.contextSize);
        Json body = ollamaBody(target, history, tools, std::max(baseCtx, wanted), context.maxTokens);
        std::optional<OllamaAnswer> answer;
        std::optional<QString> failure;
        try {
            answer =
                co_await ollamaChat(context.http, target, std::move(body), context.onText, settings.timeouts);
        } catch (const CloudError& error) {
            failure = error.message();
        }
        if (failure) {
            const QRegularExpressionMatch match = invalidCall.match(*failure);
            if (match.hasMatch() && cutOffs < 2) {
                ++cutOffs;
                history.push_back(textMessage(
                    "user",
                    QStringLiteral("Your call to ") + match.captured(1) +
                        QStringLiteral(" was cut off. Call it again now with short, plain values — only "
                                       "the fields you know, no long text.")));
                continue;
            }
            if (failure->contains(u"context"))
                throw CloudError(kContextTooLong);
            throw CloudError(*failure);
        }
        const bool hasCalls = !answer->calls.empty();
        // Because onText takes whole texts, an empty one replaces whatever was shown before the
        // call.
        if (hasCalls && context.onText)
            context.onText(QString());
        if (!hasCalls) {
            const QString visible = stripThinkBlocks(answer->text);
            // The nudge sees the stripped answer and may return a follow-up user message; the loop
            // then goes on instead of finishing. The history gets the unstripped text.
            std::optional<QString> extra = context.nudge ? context.nudge(visible) : std::nullopt;
            if (!extra)
                co_return visible;
            history.push_back(textMessage("assistant", answer->text));
            history.push_back(textMessage("user", *extra));
            continue;
        }
        // The message with the calls must precede their results, or the model would see answers to
        // calls it never made. Tools run one at a time in the order given, and each result names
        // its tool in tool_name.
        Json assistant = textMessage("assistant", answer->text);
        assistant["tool_calls"] = answer->calls;
        history.push_back(std::move(assistant));
        for (const Json& call : answer->calls) {
            const Json function = platform::fields::member(call, "function");
            const QString name = platform::fields::textForm(platform::fields::member(function, "name"));
            Json args = argsOf(platform::fields::member(function, "arguments"));
            const ToolOutcome outcome = co_await context.exec(name, std::move(args));
            Json result = textMessage("tool", outcome.text);
            result["tool_name"] = platform::toStdString(name);
            history.push_back(std::move(result));
        }
    }
    history.push_back(textMessage("user", kStopUsingTools));
    Json closing = ollamaBody(target, history, Json::array(), baseCtx, context.maxTokens);
    OllamaAnswer last =
        co_await ollamaChat(context.http, target, std::move(closing), context.onText, settings.timeouts);
    co_return stripThinkBlocks(last.text);
}

} // namespace harlune
