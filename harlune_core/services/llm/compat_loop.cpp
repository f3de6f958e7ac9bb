/*
 * Runs the tool-calling conversation against an OpenAI-compatible server with streamed replies.
 * compatLoop owns the history and gives every request a copy; sendTurn streams the text and turns
 * a context overflow into kContextTooLong. A text reply without a nudge ends the loop. A last
 * request without tools ends it after an empty reply in a later round, after a tool has failed
 * twice with the same text, or after 12 rounds.
 */
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_core/services/llm/tool_schemas.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QSet>

namespace harlune {

namespace {

const QString kReplyNow =
    QStringLiteral("Reply to me now in one or two sentences, from the tool answers above.");
const QString kSameAnswer = QStringLiteral(
    "That tool gave the same answer again, so don't call any tool now. Reply to me in one or two sentences, "
    "doing what its answer said (for example, ask me what it needs).");

// Notices a tool that fails twice with the same text, so the model stops calling it.
struct RefusalWatch {
    QSet<QString> seen;
    bool repeated = false;

    // The key is the name plus the trimmed text: "no id" and " no id " from one tool match, while
    // the same text from another tool does not. The two failures need not be in neighbouring
    // rounds.
    void add(const QString& name, const QString& result) {
        const QString key = name + u'\n' + platform::ecma::trim(result);
        if (seen.contains(key))
            repeated = true;
        else
            seen.insert(key);
    }
};

Json message(const char* role, const QString& content) {
    Json object = Json::object();
    object["role"] = role;
    object["content"] = platform::toStdString(content);
    return object;
}

// Judges by wording, as servers differ: "Maximum context length is 4096" counts, while a message
// that mentions "tool" does not, even if it says "exceed".
bool isContextOverflow(const QString& message) {
    static const QRegularExpression overflow(QStringLiteral("context|too long|exceed"),
                                             QRegularExpression::CaseInsensitiveOption);
    return overflow.match(message).hasMatch() && !message.contains(u"tool");
}

// `compat` points to a local of compatLoop, so no copy of a turn may outlive that coroutine. This
// holds because compatLoop awaits every request it starts.
struct Turn {
    const OpenAiCompat* compat = nullptr;
    OpenAiServer server;
    ProviderSettings settings;
    ProviderLoopContext context;
};

QCoro::Task<StreamedReply> sendTurn(Turn turn, Json history, bool withTools) {
    CompatBodyOptions options;
    options.temperature = 0.4;
    if (withTools)
        options.tools = toolDeclarations(turn.context.tools());
    Json body = OpenAiCompat::body(turn.server, std::move(history), turn.context.maxTokens, options);
    OpenAiCompat::PieceFn onPiece;
    if (turn.context.onText) {
        std::function<void(const QString&)> onText = turn.context.onText;
        // Passes on the reply's visible text, not the new piece, and stays silent once a call has
        // appeared.
        onPiece = [onText](const QString&, const StreamedReply& reply) {
            if (reply.calls().empty())
                onText(reply.visibleText());
        };
    }
    std::optional<QString> overflow;
    StreamedReply reply;
    try {
        // Named first: g++ 12 destroys a conditional's temporary in an awaited call twice.
        auto usage = turn.context.usage ? turn.context.usage : turn.settings.usage;
        reply = co_await turn.compat->streamReply(turn.server, std::move(body), std::move(onPiece),
                                                  std::move(usage));
    } catch (const CloudError& error) {
        if (!isContextOverflow(error.message()))
            throw;
        overflow = error.message();
    }
    if (overflow)
        throw CloudError(kContextTooLong);
    co_return reply;
}

QCoro::Task<QString> answerWithoutTools(Turn turn, Json history, QString text) {
    history.push_back(message("user", text));
    StreamedReply reply = co_await sendTurn(std::move(turn), std::move(history), false);
    co_return reply.visibleText();
}

} // namespace

QCoro::Task<QString> compatLoop(ProviderLoopContext context, OpenAiServer server, ProviderSettings settings) {
    const OpenAiCompat compat(*context.http, settings.timeouts);
    Turn turn{&compat, server, settings, context};
    Json history = openAiMessages(context.messages);
    int cutOffs = 0;
    RefusalWatch watch;
    for (int iteration = 0; iteration < 12; ++iteration) {
        StreamedReply reply = co_await sendTurn(turn, history, true);
        Json calls = Json::array();
        for (Json& call : reply.toolCalls()) {
            // A call without a name cannot be run. If no other call is left, the round counts as a
            // text answer.
            if (!call["function"]["name"].get<std::string>().empty())
                calls.push_back(std::move(call));
        }
        // Text streamed before the first call appeared is not the final answer, so the listener
        // gets an empty text in its place.
        if (!calls.empty() && context.onText)
            context.onText(QString());
        if (calls.empty()) {
            const QString visible = reply.visibleText();
            std::optional<QString> extra = context.nudge ? context.nudge(visible) : std::nullopt;
            // The nudge goes first. Without one, an empty reply in round 0 is returned as it is,
            // while in a later round the model is asked once more for words.
            if (!extra && iteration != 0 && visible.isEmpty())
                co_return co_await answerWithoutTools(turn, history, kReplyNow);
            if (!extra)
                co_return visible;
            history.push_back(message("assistant", reply.buffer()));
            history.push_back(message("user", *extra));
            continue;
        }
        std::vector<std::optional<Json>> arguments;
        bool unreadable = false;
        for (const Json& call : calls) {
            arguments.push_back(argsOrNull(call["function"]["arguments"]));
            unreadable = unreadable || !arguments.back();
        }
        // The counter is tested last, so only rounds with a cut-off call use up the two retries.
        // At the third, cutOffs is 2 and the test fails; the call then runs with an empty object
        // as its arguments. On a retry the broken call is not stored, since a stored call would
        // need a result.
        if (reply.finishReason() == QStringLiteral("length") && unreadable && cutOffs++ < 2) {
            const QString name = platform::stringOf(calls.front()["function"]["name"]);
            history.push_back(
                message("user", QStringLiteral("Your call to ") + name +
                                    QStringLiteral(" was cut off. Call it again now with short, "
                                                   "plain values — only the fields you know, "
                                                   "no long text.")));
            continue;
        }
        Json assistant = Json::object();
        assistant["role"] = "assistant";
        assistant["content"] =
            reply.buffer().isEmpty() ? Json() : Json(platform::toStdString(reply.buffer()));
        assistant["tool_calls"] = calls;
        history.push_back(std::move(assistant));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const QString name = platform::stringOf(calls[i]["function"]["name"]);
            Json args = arguments[i] ? *arguments[i] : Json::object();
            const ToolOutcome outcome = co_await context.exec(name, std::move(args));
            Json result = Json::object();
            result["role"] = "tool";
            result["tool_call_id"] = calls[i]["id"];
            result["content"] = platform::toStdString(outcome.text);
            history.push_back(std::move(result));
            if (outcome.isError)
                watch.add(name, outcome.text);
        }
        // Checked only after the whole round, so every stored call has its tool message before the
        // next request goes out.
        if (watch.repeated)
            co_return co_await answerWithoutTools(turn, history, kSameAnswer);
    }
    history.push_back(message("user", kStopUsingTools));
    StreamedReply last = co_await sendTurn(turn, history, false);
    co_return last.visibleText();
}

} // namespace harlune
