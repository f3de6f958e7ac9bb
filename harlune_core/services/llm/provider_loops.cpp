/*
 * Turns one ProviderSettings into the table of provider loops that ToolLoop picks from, and holds
 * the texts and small helpers those loops share. Each table entry is a thin adapter that hands its
 * context, its target and a copy of the settings to the matching loop. postModelJson covers
 * unstreamed requests: it sends one body through the streaming code, collects the text and returns
 * it only if it parses to a JSON object.
 */
#include "harlune_core/services/llm/provider_loops.h"

#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/model_stream.h"

namespace harlune {

// A const at namespace scope is private to its file by default. The extern declarations in
// provider_loops.h make these three texts visible elsewhere, so that include has to stay.
const QString kContextTooLong = QStringLiteral(
    "This is more than the model can hold at once. Start a new chat, or use a bigger model or a cloud AI.");
const QString kGaveUp =
    QStringLiteral("I used several tools but couldn’t finish. Try asking more specifically.");
const QString kStopUsingTools = QStringLiteral("Stop using tools now. Give the best answer you can from the "
                                               "results above, and say briefly what you could not find.");

ProviderLoops providerLoops(ProviderSettings settings) {
    ProviderLoops loops;
    // The lambda is not a coroutine itself: it passes the settings by value into the loop, whose
    // frame then owns them, so a running task does not depend on this table staying alive.
    loops.local = [settings](ProviderLoopContext context, LocalTarget target) {
        return ollamaLoop(std::move(context), std::move(target), settings);
    };
    loops.openAiCompat = [settings](ProviderLoopContext context, OpenAiServer server) {
        return compatLoop(std::move(context), std::move(server), settings);
    };
    loops.openAi = [settings](ProviderLoopContext context, CloudConfig config) {
        return openAiLoop(std::move(context), std::move(config), settings);
    };
    loops.anthropic = [settings](ProviderLoopContext context, CloudConfig config) {
        return anthropicLoop(std::move(context), std::move(config), settings);
    };
    loops.gemini = [settings](ProviderLoopContext context, CloudConfig config) {
        return geminiLoop(std::move(context), std::move(config), settings);
    };
    return loops;
}

ProviderLoops standardProviderLoops() {
    return providerLoops(ProviderSettings());
}

QCoro::Task<Json> postModelJson(platform::http::HttpClient* http, QString url,
                                platform::http::HeaderList headers, Json body, ModelTimeouts timeouts,
                                QStringList secrets) {
    ModelStreamRequest what;
    what.request.method = "POST";
    what.request.url = QUrl(url);
    what.request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    what.request.headers.append(headers);
    what.request.body = QByteArray::fromStdString(platform::dumpJson(body));
    what.wholeBody = true;
    what.failure = [secrets](int status, const QString& text) {
        return cloudErrorFrom(status, text, secrets);
    };
    // The whole answer, not just its beginning, must come within the answer time.
    ModelTimeouts whole = timeouts;
    whole.wholeStream = timeouts.answer;
    auto answer = std::make_shared<QString>();
    // The callback overwrites instead of appending, so the last text delivered is the one parsed.
    // The shared pointer keeps that text alive for both the callback and this coroutine.
    std::function<void(const QString&)> keep = [answer](const QString& text) { *answer = text; };
    co_await streamModelLines(http, std::move(what), whole, std::move(keep));
    std::optional<Json> parsed = platform::parseJson(*answer);
    if (!parsed || !parsed->is_object())
        throw CloudError(QStringLiteral("The model service sent an answer that is not a JSON object."));
    co_return std::move(*parsed);
}

QString azureBase(const CloudConfig& config) {
    QString base = config.endpoint.trimmed();
    // "host//" becomes "host"; an empty endpoint ends the loop at once and stays empty.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// Keeps the order of the conversation. An empty system message still counts as a part, so "A" and
// "" give "A" followed by a blank line; no system messages give an empty string.
QString systemText(const std::vector<ChatMessage>& messages) {
    QStringList parts;
    for (const ChatMessage& message : messages) {
        if (message.role() == u"system")
            parts.append(message.content());
    }
    return parts.join(QStringLiteral("\n\n"));
}

// Matches by prefix, so a model name with a suffix after the family counts too. The comparison is
// case-sensitive.
bool isNewerClaude(const QString& model) {
    return model.startsWith(u"claude-opus-5") || model.startsWith(u"claude-sonnet-5") ||
           model.startsWith(u"claude-fable");
}

} // namespace harlune
